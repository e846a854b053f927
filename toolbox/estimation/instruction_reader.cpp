// ReadModelOutputFile: carries out the instructions of one instruction file
// over the bytes of its model output file (marker search, line advance,
// blank skip, column skip, fixed-column and non-fixed reads).
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/number_read.h"
#include "common/print_format.h"
#include "toolbox/estimation/instructions.h"

namespace toolbox {
namespace {

bool in_number_set(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'E' || c == 'e';
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// True when `text` starts with the lower-case `word` in any case.
bool starts_with_word(std::string_view text, const char* word) {
    std::size_t i = 0;
    for (; word[i] != '\0'; ++i) {
        if (i >= text.size() || (text[i] | 0x20) != word[i]) return false;
    }
    return true;
}

// True when the text at the start of a number is a failed model value: "nan"
// or "inf" (any case, signed or not) or a #-form such as 1.#QNAN, 1.#INF00 or
// -1.#IND00, which would otherwise read as +-1.
bool is_non_finite_form(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i < text.size() && (text[i] | 0x20) != 'n' && (text[i] | 0x20) != 'i') {
        while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) ++i;
        return i < text.size() && text[i] == '#';
    }
    const std::string_view rest = text.substr(i);
    return starts_with_word(rest, "nan") || starts_with_word(rest, "inf");
}

// The decimal number at the start of `text`, as rt::read_decimal reads it:
// std::from_chars takes the common forms (it reads the same longest decimal
// prefix and rounds the same way) and the decimal reader the rest (a leading
// "+", values out of range).
bool read_number(std::string_view text, double& value, std::size_t& used) {
    if (!text.empty() && text[0] != '+') {
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc()) {
            used = static_cast<std::size_t>(end - text.data());
            return true;
        }
    }
    return rt::read_decimal(text, value, used);
}

const char* const non_finite_message = "the model wrote a non-finite value (nan, inf or a #-form such as 1.#QNAN)";

// One pass of an instruction file over one model output file.
class InstructionRun {
public:
    InstructionRun(ControlRecord& r, int pair, ValueSlot slot, InstructionFileTable& table)
        : r_(r), pair_(r.instructions[static_cast<std::size_t>(pair)]), slot_(slot), table_(table),
          ins_(table.instructions), out_(table.output) {}

    bool run();

private:
    int next_instruction();
    bool collect_until(char stop, std::string& text);
    void collect_to_blank(std::string& text);
    bool fail(const char* what, const std::string& observation = std::string());
    std::size_t piece_end(std::size_t from) const;
    bool store(const std::string& name, double value);

    bool search(char marker);
    bool advance_lines();
    bool skip_word();
    bool skip_columns();
    bool fixed_read();
    bool free_read();
    bool semi_fixed();

    ControlRecord& r_;
    const InstructionPair& pair_;
    ValueSlot slot_;
    InstructionFileTable& table_;
    const std::vector<char>& ins_;
    const std::vector<char>& out_;
    std::size_t ipos_ = 0;   // next instruction character
    int iline_ = 1;          // line of the next instruction character
    int op_line_ = 1;        // line of the instruction being carried out
    std::size_t opos_ = 0;   // cursor in the output file
    std::string text_;
    std::string name_;
};

int InstructionRun::next_instruction() {
    if (ipos_ >= ins_.size()) return EOF;
    const char c = ins_[ipos_++];
    if (c == '\n') ++iline_;
    return static_cast<unsigned char>(c);
}

bool InstructionRun::collect_until(char stop, std::string& text) {
    const void* found = ipos_ < ins_.size() ? std::memchr(ins_.data() + ipos_, stop, ins_.size() - ipos_) : nullptr;
    const std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - ins_.data()) : ins_.size();
    text.assign(ins_.data() + ipos_, end - ipos_);
    iline_ += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    ipos_ = found ? end + 1 : end;
    if (found && stop == '\n') ++iline_;
    return found != nullptr;
}

void InstructionRun::collect_to_blank(std::string& text) {
    text.clear();
    for (int c = next_instruction(); c != EOF && c != ' '; c = next_instruction()) text.push_back(static_cast<char>(c));
}

bool InstructionRun::fail(const char* what, const std::string& observation) {
    if (observation.empty()) {
        rt::print("\nError in instruction file %s, line %d (model output file %s): %s\n", pair_.INSFLE.c_str(),
                  op_line_, pair_.OUTFLE.c_str(), what);
    } else {
        rt::print("\nError in instruction file %s, line %d, observation %s (model output file %s): %s\n",
                  pair_.INSFLE.c_str(), op_line_, observation.c_str(), pair_.OUTFLE.c_str(), what);
    }
    return false;
}

std::size_t InstructionRun::piece_end(std::size_t from) const {
    const std::size_t limit = std::min(out_.size(), from + output_piece_limit);
    const void* lf = std::memchr(out_.data() + from, '\n', limit - from);
    return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - out_.data()) + 1 : limit;
}

bool InstructionRun::store(const std::string& name, double value) {
    const int j = table_.index.find(name);
    if (j == 0) return fail("no observation of the control file has this name", name);
    Observation& o = r_.obs[static_cast<std::size_t>(j)];
    (slot_ == slot_trial ? o.SIMTRIAL : slot_ == slot_second ? o.SIMSECOND : o.SIMVAL) = value;
    if (static_cast<std::size_t>(j) < table_.was_read.size()) table_.was_read[static_cast<std::size_t>(j)] = 1;
    return true;
}

bool InstructionRun::search(char marker) {
    if (!collect_until(marker, text_)) return fail("the search text has no closing marker");
    const std::string_view all(out_.data(), out_.size());
    while (opos_ < out_.size()) {
        const std::size_t end = piece_end(opos_);
        const std::size_t found = all.substr(opos_, end - opos_).find(text_);
        if (found != std::string_view::npos) {
            opos_ += found + text_.size();
            return true;
        }
        opos_ = end;
    }
    return fail(("the search text \"" + text_ + "\" was not found before the end of the file").c_str());
}

bool InstructionRun::advance_lines() {
    collect_to_blank(text_);
    long n = 0;
    std::size_t used = 0;
    if (!rt::read_integer(text_, n, used) || n < 1) return fail("the line advance \"l\" needs a count of 1 or more");
    std::size_t start = opos_;
    for (long k = 0; k < n; ++k) {
        if (opos_ >= out_.size()) return fail("the line advance \"l\" goes past the end of the file");
        start = opos_;
        opos_ = piece_end(opos_);
    }
    opos_ = start;
    return true;
}

bool InstructionRun::skip_word() {
    for (;;) {
        if (opos_ >= out_.size()) return fail("the instruction \"w\" found no blank before the end of the file");
        if (out_[opos_++] == ' ') break;
    }
    while (opos_ < out_.size() && out_[opos_] == ' ') ++opos_;
    return true;
}

bool InstructionRun::skip_columns() {
    collect_to_blank(text_);
    long n = 0;
    std::size_t used = 0;
    if (!rt::read_integer(text_, n, used) || n < 0) return fail("the instruction \"t\" needs a count of 0 or more");
    if (static_cast<std::size_t>(n) > out_.size() - opos_) return fail("the instruction \"t\" goes past the end of the file");
    opos_ += static_cast<std::size_t>(n);
    return true;
}

bool InstructionRun::fixed_read() {
    if (!collect_until(']', name_)) return fail("the observation name has no closing \"]\"");
    if (!collect_until(':', text_)) return fail("the first column has no \":\" after it", name_);
    long c1 = 0;
    std::size_t used = 0;
    if (!rt::read_integer(text_, c1, used) || c1 < 1) return fail("the first column is not a number of 1 or more", name_);
    for (int c = next_instruction(); c != EOF && in_number_set(static_cast<char>(c)); c = next_instruction()) {
    }
    const std::size_t at = c1 == 1 ? opos_ : opos_ + static_cast<std::size_t>(c1 - 2);
    std::size_t from = std::min(at, out_.size());
    while (from < out_.size() && is_space(out_[from])) ++from;
    const std::string_view number(out_.data() + from, out_.size() - from);
    if (is_non_finite_form(number)) return fail(non_finite_message, name_);
    double value = 0.0;
    if (!read_number(number, value, used)) return fail("no number was found at the given columns", name_);
    const std::size_t after = from + used;
    std::size_t q = after;
    while (q < out_.size() && (out_[q] == ' ' || out_[q] == '\r')) ++q;
    opos_ = (q < out_.size() && out_[q] == '\n') ? q + 1 : after;
    return store(name_, value);
}

bool InstructionRun::free_read() {
    if (!collect_until('!', name_)) return fail("the observation name has no closing \"!\"");
    while (opos_ < out_.size() && out_[opos_] == ' ') ++opos_;
    const std::size_t start = opos_;
    if (is_non_finite_form(std::string_view(out_.data() + start, out_.size() - start))) {
        return fail(non_finite_message, name_);
    }
    while (opos_ < out_.size() && in_number_set(out_[opos_])) ++opos_;
    double value = 0.0;
    std::size_t used = 0;
    if (start == opos_) return fail("the number at the cursor is empty", name_);
    if (!read_number(std::string_view(out_.data() + start, opos_ - start), value, used)) {
        return fail("no number was found at the cursor", name_);
    }
    return store(name_, value);
}

bool InstructionRun::semi_fixed() {
    rt::print("Semi-fixed observations are currently not supported with the calibration toolbox.\n");
    rt::print("Modify the instruction file(s) accordingly and rerun the toolbox.\n");
    return false;
}

bool InstructionRun::run() {
    std::size_t header_end = 0;
    const void* lf = ins_.empty() ? nullptr : std::memchr(ins_.data(), '\n', ins_.size());
    header_end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - ins_.data()) + 1 : ins_.size();
    if (header_end < 5 || (std::memcmp(ins_.data(), "pif", 3) != 0 && std::memcmp(ins_.data(), "jif", 3) != 0) ||
        is_space(ins_[4])) {
        return fail("the first line must begin with \"pif\" or \"jif\", a blank and the marker character");
    }
    const char marker = ins_[4];
    ipos_ = header_end;
    iline_ = lf ? 2 : 1;
    for (;;) {
        op_line_ = iline_;
        const int c = next_instruction();
        if (c == EOF) return true;
        bool ok = true;
        if (c == '\n') {
            if (opos_ < out_.size()) opos_ = piece_end(opos_);
        } else if (static_cast<char>(c) == marker) {
            ok = search(marker);
        } else if (c == 'l') {
            ok = advance_lines();
        } else if (c == 'w') {
            ok = skip_word();
        } else if (c == 't') {
            ok = skip_columns();
        } else if (c == '[') {
            ok = fixed_read();
        } else if (c == '(') {
            ok = semi_fixed();
        } else if (c == '!') {
            ok = free_read();
        }
        if (!ok) return false;
    }
}

}  // namespace

ErrorFlag ReadModelOutputFile(ControlRecord& r, const OutputFileNames& /*names*/, int i, ValueSlot slot,
                              InstructionFileTable& table) {
    const InstructionPair& pair = r.instructions[static_cast<std::size_t>(i)];
    std::FILE* ins = table.files[static_cast<std::size_t>(i - 1)].get();
    if (ins == nullptr || !ReadWholeStream(ins, table.instructions)) {
        rt::print("\nCannot read instruction file %s\n", pair.INSFLE.c_str());
        return 1;
    }
    FileHandle out = OpenFile(pair.OUTFLE, "rb");
    if (!out || !ReadWholeStream(out.get(), table.output)) {
        rt::print("\nCannot open model output file %s (read through instruction file %s)\n", pair.OUTFLE.c_str(),
                  pair.INSFLE.c_str());
        return 1;
    }
    out.reset();
    InstructionRun run(r, i, slot, table);
    return run.run() ? 0 : 1;
}

}  // namespace toolbox
