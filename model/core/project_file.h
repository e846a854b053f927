// The project-file reader: checks the header, resets the three option records
// and reads every card line through the card catalogue. Called once per run by
// the run-parameter set-up.
#pragma once

#include <string>

#include "model/core/card_table.h"
#include "model/core/project_options.h"

namespace zorva {

// Reads the whole project file into the records. Open failure: message on the
// error stream and run.project_open_failed = 1. A refused header, an early
// nutrient card, a bad calibration word or an over-long word leave a code in
// err_rec and end the reading.
void read_project_file(const std::string& file_name, project_options& opt, run_params& run,
                       rain_params& rain);

// Takes the card word off the front of `line` (which then starts right after
// it), lower-cased into `word`. Gives the card's action, or nullptr for a
// line to skip (empty, comment, "kmx", "metric", or an unknown word, which
// draws the warning). A word longer than max_card_word_length gives an action
// that refuses it.
card_action project_card_id(std::string& line, std::string& word);

// 1 when the two strings are equal character by character, else 0.
int str_equal(const std::string& a, const std::string& b);

}  // namespace zorva
