// Instruction files: the table of open instruction streams and the reader of
// model output files through them. Called by the entry (open, close) and by
// every model run (read).
#pragma once

#include <vector>

#include "toolbox/estimation/control_record.h"
#include "toolbox/estimation/file_bytes.h"
#include "toolbox/estimation/file_table.h"
#include "toolbox/estimation/instruction_program.h"
#include "toolbox/estimation/observation_index.h"
#include "toolbox/estimation/output_names.h"

namespace toolbox {

// Longest piece of an output line read at one time.
constexpr std::size_t output_piece_limit = 14999;

struct InstructionFileTable {
    FileTable files;                                // slot i - 1 holds instruction file i
    std::vector<char> instructions;                 // work buffers of the reader
    std::vector<char> output;
    ObservationIndex index;
    std::vector<InstructionProgram> programs;       // per instruction file, made at its first read
    std::vector<unsigned char> was_read;  // per observation (1-based), set by a read
};

// Refuses more than 25 instruction files and any that cannot be opened.
ErrorFlag OpenInstructionFiles(ControlRecord& record, InstructionFileTable& table);
// Returned by the model-output reads when the model wrote a non-finite value
// (after the message naming the observation); any other failure returns 1.
constexpr ErrorFlag output_not_finite = 2;

// Reads OUTFLE of pair i (from 1) through INSFLE of pair i into the simulated
// values of `slot`. Returns 1, after one message naming the instruction file,
// its line and the observation, when the instructions cannot be carried out,
// and output_not_finite when a value read is not finite.
ErrorFlag ReadModelOutputFile(ControlRecord& record, const OutputFileNames& names, int i, ValueSlot slot,
                              InstructionFileTable& table);
ErrorFlag CloseInstructionFiles(ControlRecord& record, InstructionFileTable& table);

// Marks every observation unread (before a model run's reads).
void MarkObservationsUnread(const ControlRecord& record, InstructionFileTable& table);
// Returns 1, after a message, when some observation was not read.
ErrorFlag CheckObservationsRead(const ControlRecord& record, const InstructionFileTable& table);

}  // namespace toolbox
