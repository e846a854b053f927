// ReadModelOutputFile: carries out the steps of one instruction file over the
// bytes of its model output file (marker search, line advance, blank skip,
// column skip, fixed-column and non-fixed reads). The steps are made again
// only when the instruction file's bytes change.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "common/print_format.h"
#include "toolbox/estimation/instruction_chars.h"
#include "toolbox/estimation/instructions.h"
#include "toolbox/estimation/model_number.h"

namespace toolbox {
namespace {

// Moves one cursor through the bytes of a model output file as the prepared steps direct, and
// stores the numbers found there as simulated values of the observations. The entry function loads
// both files into the table's buffers, renews the steps when needed and hands them to a run
// object, which takes them in order and stops at the first that fails. Each step starts where the
// one before left the cursor, so their order matters. Values are stored at once, so those read
// before a failure stay in place. A flag on the run object sets a non-finite number apart from
// other failures.
const char* const non_finite_message = "the model wrote a non-finite value (nan, inf or a #-form such as 1.#QNAN)";

// One pass of an instruction file's steps over one model output file.
class OutputRun {
public:
    OutputRun(ControlRecord& r, int pair, ValueSlot slot, const InstructionProgram& program,
              InstructionFileTable& table)
        : r_(r), pair_(r.instructions[static_cast<std::size_t>(pair)]), slot_(slot), program_(program),
          table_(table), out_(table.output) {}

    bool run();

private:
    bool fail(const InstructionStep& s, const char* what, bool with_name = false);
    std::size_t piece_end(std::size_t from) const;
    bool store(const InstructionStep& s, double value);

    bool search(const InstructionStep& s);
    bool advance_lines(const InstructionStep& s);
    bool skip_word(const InstructionStep& s);
    bool skip_columns(const InstructionStep& s);
    bool fixed_read(const InstructionStep& s);
    bool free_read(const InstructionStep& s);
    bool semi_fixed();
    bool carry_out(const InstructionStep& s);

    ControlRecord& r_;
    const InstructionPair& pair_;
    ValueSlot slot_;
    const InstructionProgram& program_;
    InstructionFileTable& table_;
    const std::vector<char>& out_;
    // The steps keep this at or below out_.size(), which is why expressions such as out_.size() -
    // opos_ do not wrap.
    std::size_t opos_ = 0;  // cursor in the output file

public:
    bool not_finite = false;  // the failure was a non-finite value
};

bool OutputRun::fail(const InstructionStep& s, const char* what, bool with_name) {
    if (!with_name || s.size == 0) {
        rt::print("\nError in instruction file %s, line %d (model output file %s): %s\n", pair_.INSFLE.c_str(),
                  s.line, pair_.OUTFLE.c_str(), what);
    } else {
        const std::string name(program_.text_of(s));
        rt::print("\nError in instruction file %s, line %d, observation %s (model output file %s): %s\n",
                  pair_.INSFLE.c_str(), s.line, name.c_str(), pair_.OUTFLE.c_str(), what);
    }
    return false;
}

// Returns the position just after the next line feed, or the end of the piece when none comes
// within output_piece_limit bytes. A line of 20000 bytes is passed as pieces of 14999 and 5001, so
// it counts as two to the steps that move by line.
std::size_t OutputRun::piece_end(std::size_t from) const {
    const std::size_t limit = std::min(out_.size(), from + output_piece_limit);
    // Output lines are mostly short: look at the first bytes directly.
    const std::size_t near = std::min(limit, from + 64);
    for (std::size_t k = from; k < near; ++k) {
        if (out_[k] == '\n') return k + 1;
    }
    const void* lf = std::memchr(out_.data() + near, '\n', limit - near);
    return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - out_.data()) + 1 : limit;
}

// An unknown name is reported here, after the number itself has been read, so a bad number at the
// same place is reported first.
bool OutputRun::store(const InstructionStep& s, double value) {
    const int j = s.observation;
    if (j == 0) return fail(s, "no observation of the control file has this name", true);
    Observation& o = r_.obs[static_cast<std::size_t>(j)];
    (slot_ == slot_trial ? o.SIMTRIAL : slot_ == slot_second ? o.SIMSECOND : o.SIMVAL) = value;
    // CheckObservationsRead looks at this mark after the reads; it is set whichever slot received
    // the value.
    if (static_cast<std::size_t>(j) < table_.was_read.size()) table_.was_read[static_cast<std::size_t>(j)] = 1;
    return true;
}

bool OutputRun::search(const InstructionStep& s) {
    const std::string_view text = program_.text_of(s);
    const std::string_view all(out_.data(), out_.size());
    while (opos_ < out_.size()) {
        const std::size_t end = piece_end(opos_);
        // The text is looked for within one piece at a time, so an occurrence that runs across a
        // line feed into the next piece is not found.
        const std::size_t found = all.substr(opos_, end - opos_).find(text);
        if (found != std::string_view::npos) {
            opos_ += found + text.size();
            return true;
        }
        opos_ = end;
    }
    return fail(s, ("the search text \"" + std::string(text) + "\" was not found before the end of the file").c_str());
}

bool OutputRun::advance_lines(const InstructionStep& s) {
    if (s.count == 1) {  // stays where it is, unless nothing is left
        return opos_ < out_.size() ? true : fail(s, "the line advance \"l\" goes past the end of the file");
    }
    std::size_t start = opos_;
    for (long k = 0; k < s.count; ++k) {
        if (opos_ >= out_.size()) return fail(s, "the line advance \"l\" goes past the end of the file");
        start = opos_;
        opos_ = piece_end(opos_);
    }
    opos_ = start;
    return true;
}

// A word ends at a space character; tabs and line feeds do not end it. From the start of "abc
// 12" the cursor goes to offset 6, the "1". If it already stands on a blank, it passes just that
// run of blanks.
bool OutputRun::skip_word(const InstructionStep& s) {
    const void* blank = opos_ < out_.size() ? std::memchr(out_.data() + opos_, ' ', out_.size() - opos_) : nullptr;
    if (blank == nullptr) return fail(s, "the instruction \"w\" found no blank before the end of the file");
    opos_ = static_cast<std::size_t>(static_cast<const char*>(blank) - out_.data()) + 1;
    while (opos_ < out_.size() && out_[opos_] == ' ') ++opos_;
    return true;
}

bool OutputRun::skip_columns(const InstructionStep& s) {
    // Compared with what is left instead of adding the count to the cursor, so a very large count
    // cannot overflow. Columns are bytes from the cursor, line feeds included.
    if (static_cast<std::size_t>(s.count) > out_.size() - opos_) {
        return fail(s, "the instruction \"t\" goes past the end of the file");
    }
    opos_ += static_cast<std::size_t>(s.count);
    return true;
}

bool OutputRun::fixed_read(const InstructionStep& s) {
    // Columns are counted from the cursor, not from the start of the line. The read begins one
    // column before the given one: a first column of 10 gives offset 8. Column 1 has nothing
    // before it and gives offset 0, as column 2 does.
    const std::size_t at = s.count == 1 ? opos_ : opos_ + static_cast<std::size_t>(s.count - 2);
    // A column past the end of the output is held at the end, so the read finds no number there
    // and fails with a message.
    std::size_t from = std::min(at, out_.size());
    while (from < out_.size() && is_space(out_[from])) ++from;
    double value = 0.0;
    std::size_t used = 0;
    switch (ReadModelNumber(std::string_view(out_.data() + from, out_.size() - from), value, used)) {
    case ModelNumber::non_finite:
        not_finite = true;
        return fail(s, non_finite_message, true);
    case ModelNumber::none: return fail(s, "no number was found at the given columns", true);
    case ModelNumber::read: break;
    }
    const std::size_t after = from + used;
    std::size_t q = after;
    while (q < out_.size() && (out_[q] == ' ' || out_[q] == '\r')) ++q;
    // When nothing but blanks and carriage returns follow the number on its line, the cursor goes
    // to the start of the next line; otherwise it stays right after the number, and later columns
    // count from there.
    opos_ = (q < out_.size() && out_[q] == '\n') ? q + 1 : after;
    return store(s, value);
}

// The number is the longest decimal prefix of the run of number characters
// at the cursor (a decimal form holds no other character, so reading it from
// the cursor gives the same number); the cursor goes to the run's end.
bool OutputRun::free_read(const InstructionStep& s) {
    while (opos_ < out_.size() && out_[opos_] == ' ') ++opos_;
    const std::size_t start = opos_;
    double value = 0.0;
    std::size_t used = 0;
    const ModelNumber got = ReadModelNumber(std::string_view(out_.data() + start, out_.size() - start), value, used);
    if (got == ModelNumber::non_finite) {
        not_finite = true;
        return fail(s, non_finite_message, true);
    }
    // The rest of the number run is passed as well, so that the next step does not begin in the
    // middle of it. For "12-3 7" the value is 12 and the cursor stops at the blank after "12-3".
    if (got == ModelNumber::read) opos_ += used;
    while (opos_ < out_.size() && in_number_set(out_[opos_])) ++opos_;
    // Tells an empty run, where the cursor has not moved, from number characters that form no
    // number, such as a lone "-".
    if (start == opos_) return fail(s, "the number at the cursor is empty", true);
    if (got == ModelNumber::none) return fail(s, "no number was found at the cursor", true);
    return store(s, value);
}

bool OutputRun::semi_fixed() {
    rt::print("Semi-fixed observations are currently not supported with the calibration toolbox.\n");
    rt::print("Modify the instruction file(s) accordingly and rerun the toolbox.\n");
    return false;
}

bool OutputRun::carry_out(const InstructionStep& s) {
    switch (s.kind) {
    case StepKind::next_line:
        // At the end of the output this does nothing and succeeds, so a final line feed in the
        // instruction file does no harm.
        if (opos_ < out_.size()) opos_ = piece_end(opos_);
        return true;
    case StepKind::search: return search(s);
    case StepKind::advance_lines: return advance_lines(s);
    case StepKind::skip_word: return skip_word(s);
    case StepKind::skip_columns: return skip_columns(s);
    case StepKind::fixed_read: return fixed_read(s);
    case StepKind::free_read: return free_read(s);
    case StepKind::semi_fixed: return semi_fixed();
    // The name is added to the message when the failed instruction had got as far as its
    // observation name; otherwise the size is 0.
    case StepKind::fail: return fail(s, s.message, s.size > 0);
    }
    return false;
}

bool OutputRun::run() {
    for (const InstructionStep& s : program_.steps) {
        if (!carry_out(s)) return false;
    }
    return true;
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
    // Done before the reference below is taken, since growing the vector may move its elements.
    if (table.programs.size() < static_cast<std::size_t>(i)) table.programs.resize(static_cast<std::size_t>(i));
    InstructionProgram& program = table.programs[static_cast<std::size_t>(i - 1)];
    // The instruction bytes are read at every call, but taking them apart again is needed only
    // when they differ from those the steps came from.
    if (!program.made || program.source != table.instructions) {
        MakeInstructionProgram(table.instructions, table.index, program);
    }
    FileHandle out = OpenFile(pair.OUTFLE, "rb");
    if (!out || !ReadWholeStream(out.get(), table.output)) {
        rt::print("\nCannot open model output file %s (read through instruction file %s)\n", pair.OUTFLE.c_str(),
                  pair.INSFLE.c_str());
        return 1;
    }
    // The steps work on the bytes in table.output, so the stream can be released before they
    // start.
    out.reset();
    OutputRun run(r, i, slot, program, table);
    if (run.run()) return 0;
    return run.not_finite ? output_not_finite : 1;
}

}  // namespace toolbox
