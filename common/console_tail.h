// The last lines the program printed on standard output, kept so that a stop
// whose message was printed where it happened can still be reported by its
// message (a calibration's failed-trial log and failure report).
#pragma once

#include <string>
#include <string_view>

namespace rt {

// Lines kept: a stop message is printed in at most a few lines.
inline constexpr int console_tail_lines = 4;

// Notes text printed on standard output (called by the printing layer).
void note_console_text(std::string_view text);
// Forgets the lines kept so far (before a run whose stop message is wanted).
void clear_console_tail();
// The last console_tail_lines lines printed (the last one may be unfinished),
// blank lines left out; empty when nothing was printed.
std::string console_tail();

}  // namespace rt
