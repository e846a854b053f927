// MakeInstructionProgram: takes an instruction file apart into the steps that
// the reader carries out over each model output file; see instruction_program.h.
#include "toolbox/estimation/instruction_program.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/number_read.h"
#include "toolbox/estimation/instruction_chars.h"

namespace toolbox {
namespace {

// Walks once through the bytes of an instruction file and appends one step for each instruction it
// recognises. The main loop checks the header line, takes the marker character from it, and then
// lets the first character of an instruction choose the helper that consumes the rest. The helpers
// share one read position, so each must leave it just after its own instruction. A bad instruction
// is not printed here: it becomes a last step that carries the message, and the reader reports it
// if it gets that far.
class ProgramMaker {
public:
    ProgramMaker(const std::vector<char>& ins, ObservationIndex& index, InstructionProgram& program)
        : ins_(ins), index_(index), p_(program) {}

    void make();

private:
    int next_instruction();
    bool collect_until(char stop, std::string& text);
    void collect_to_blank(std::string& text);
    InstructionStep& add(StepKind kind, long count = 0);
    void add_text(InstructionStep& step, const std::string& text);
    void add_observation(InstructionStep& step, const std::string& name);
    bool fail(const char* message, const std::string& name = std::string());

    bool search(char marker);
    bool count_step(StepKind kind, long least, const char* message);
    bool fixed_read();
    bool free_read();

    const std::vector<char>& ins_;
    ObservationIndex& index_;
    InstructionProgram& p_;
    std::size_t ipos_ = 0;  // next instruction character
    int iline_ = 1;         // line of the next instruction character
    // Kept apart from iline_ because a search text or a name may run over line feeds, while
    // messages should give the line where the instruction began.
    int op_line_ = 1;       // line of the instruction being taken apart
    std::string text_;
    std::string name_;
};

int ProgramMaker::next_instruction() {
    if (ipos_ >= ins_.size()) return EOF;
    const char c = ins_[ipos_++];
    if (c == '\n') ++iline_;
    // The cast keeps a byte of 0xFF, returned as 255, apart from EOF, which is negative.
    return static_cast<unsigned char>(c);
}

// The stop character is consumed but left out of the text. Without one, the rest of the file is
// consumed and false is returned. Line feeds inside the text are counted here because this path
// bypasses next_instruction.
bool ProgramMaker::collect_until(char stop, std::string& text) {
    const void* found = ipos_ < ins_.size() ? std::memchr(ins_.data() + ipos_, stop, ins_.size() - ipos_) : nullptr;
    const std::size_t end =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - ins_.data()) : ins_.size();
    text.assign(ins_.data() + ipos_, end - ipos_);
    iline_ += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    ipos_ = found ? end + 1 : end;
    if (found && stop == '\n') ++iline_;
    return found != nullptr;
}

void ProgramMaker::collect_to_blank(std::string& text) {
    text.clear();
    for (int c = next_instruction(); c != EOF && c != ' '; c = next_instruction()) text.push_back(static_cast<char>(c));
}

// The reference returned points into the step vector and is valid only until the next add, so
// callers fill the step in at once.
InstructionStep& ProgramMaker::add(StepKind kind, long count) {
    InstructionStep& step = p_.steps.emplace_back();
    step.kind = kind;
    step.line = op_line_;
    step.count = count;
    return step;
}

// Keeps an offset instead of a pointer, since p_.texts may move as it grows. After a search text
// "abc", the name "h1" is stored with offset 3 and size 2.
void ProgramMaker::add_text(InstructionStep& step, const std::string& text) {
    step.text = p_.texts.size();
    step.size = text.size();
    p_.texts += text;
}

void ProgramMaker::add_observation(InstructionStep& step, const std::string& name) {
    add_text(step, name);
    // An unknown name does not stop the making of steps; it leaves 0 here, and the reader refuses
    // it when it comes to store the value.
    step.observation = index_.find(name);
}

bool ProgramMaker::fail(const char* message, const std::string& name) {
    InstructionStep& step = add(StepKind::fail);
    step.message = message;
    add_text(step, name);
    return false;
}

bool ProgramMaker::search(char marker) {
    if (!collect_until(marker, text_)) return fail("the search text has no closing marker");
    add_text(add(StepKind::search), text_);
    return true;
}

bool ProgramMaker::count_step(StepKind kind, long least, const char* message) {
    collect_to_blank(text_);
    long n = 0;
    std::size_t used = 0;
    // For "l4 " the collected text is "4" and n becomes 4; a count below `least` is refused in the
    // same way as text that holds no number.
    if (!rt::read_integer(text_, n, used) || n < least) return fail(message);
    add(kind, n);
    return true;
}

bool ProgramMaker::fixed_read() {
    if (!collect_until(']', name_)) return fail("the observation name has no closing \"]\"");
    if (!collect_until(':', text_)) return fail("the first column has no \":\" after it", name_);
    long c1 = 0;
    std::size_t used = 0;
    // The reader subtracts 2 from any first column other than 1, so a column below 1 would give a
    // negative offset.
    if (!rt::read_integer(text_, c1, used) || c1 < 1) {
        return fail("the first column is not a number of 1 or more", name_);
    }
    // The last column and the character after it are consumed unused.
    for (int c = next_instruction(); c != EOF && in_number_set(static_cast<char>(c)); c = next_instruction()) {
    }
    add_observation(add(StepKind::fixed_read, c1), name_);
    return true;
}

bool ProgramMaker::free_read() {
    if (!collect_until('!', name_)) return fail("the observation name has no closing \"!\"");
    add_observation(add(StepKind::free_read), name_);
    return true;
}

void ProgramMaker::make() {
    p_.steps.clear();
    p_.texts.clear();
    const void* lf = ins_.empty() ? nullptr : std::memchr(ins_.data(), '\n', ins_.size());
    const std::size_t header_end =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - ins_.data()) + 1 : ins_.size();
    // The length is tested first so that bytes 0 to 4 exist before they are compared. "pif @"
    // passes with "@" as the marker, while "pif " followed directly by a line feed has length 5
    // but is refused because byte 4 is white space.
    if (header_end < 5 || (std::memcmp(ins_.data(), "pif", 3) != 0 && std::memcmp(ins_.data(), "jif", 3) != 0) ||
        is_space(ins_[4])) {
        fail("the first line must begin with \"pif\" or \"jif\", a blank and the marker character");
        return;
    }
    const char marker = ins_[4];
    ipos_ = header_end;
    iline_ = lf ? 2 : 1;
    for (;;) {
        op_line_ = iline_;
        const int c = next_instruction();
        if (c == EOF) return;
        bool ok = true;
        // The marker is tested before the instruction letters, so a marker that is also such a
        // letter starts a search. A character that matches no branch, such as a blank between
        // instructions, adds no step.
        if (c == '\n') {
            add(StepKind::next_line);
        } else if (static_cast<char>(c) == marker) {
            ok = search(marker);
        } else if (c == 'l') {
            ok = count_step(StepKind::advance_lines, 1, "the line advance \"l\" needs a count of 1 or more");
        } else if (c == 'w') {
            add(StepKind::skip_word);
        } else if (c == 't') {
            ok = count_step(StepKind::skip_columns, 0, "the instruction \"t\" needs a count of 0 or more");
        } else if (c == '[') {
            ok = fixed_read();
        } else if (c == '(') {
            add(StepKind::semi_fixed);
            ok = false;  // nothing after it is carried out
        } else if (c == '!') {
            ok = free_read();
        }
        if (!ok) return;
    }
}

}  // namespace

void MakeInstructionProgram(const std::vector<char>& bytes, ObservationIndex& index, InstructionProgram& program) {
    ProgramMaker(bytes, index, program).make();
    program.source = bytes;
    // Needed besides the byte comparison: an empty instruction file equals the empty source of a
    // new program, and without this flag its "fail" step would not be made.
    program.made = true;
}

}  // namespace toolbox
