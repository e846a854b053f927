// An instruction file turned into a list of steps: the instruction text is
// taken apart once (counts, search texts, observation names looked up) and
// the steps are then carried out over each model output file. Made by
// ReadModelOutputFile whenever the bytes of the instruction file differ from
// those it was made from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "toolbox/estimation/observation_index.h"

namespace toolbox {

enum class StepKind : unsigned char {
    next_line,     // line feed: to the start of the next output line
    search,        // marker: to just after the next occurrence of the text
    advance_lines, // "l" with its count
    skip_word,     // "w"
    skip_columns,  // "t" with its count
    fixed_read,    // "[name]c1:c2"
    free_read,     // "!name!"
    semi_fixed,    // "(": not supported, ends the read
    fail,          // an instruction that cannot be carried out
};

struct InstructionStep {
    StepKind kind = StepKind::fail;
    int line = 1;              // line of the instruction in its file
    int observation = 0;       // index of the named observation, 0 for none
    long count = 0;            // lines, columns or first column
    std::size_t text = 0;      // search text or observation name: offset ...
    std::size_t size = 0;      // ... and length within the program's texts
    const char* message = nullptr;  // what a "fail" step reports
};

struct InstructionProgram {
    bool made = false;
    std::vector<char> source;  // the instruction bytes the steps were made from
    std::vector<InstructionStep> steps;
    std::string texts;

    std::string_view text_of(const InstructionStep& s) const { return std::string_view(texts).substr(s.text, s.size); }
};

// Takes `bytes` (a whole instruction file) apart into `program`. Reading stops
// at the first instruction that cannot be carried out, which becomes a "fail"
// step, so the steps fail where the instructions would.
void MakeInstructionProgram(const std::vector<char>& bytes, ObservationIndex& index, InstructionProgram& program);

}  // namespace toolbox
