// The CMA-ES error file "errcmaes.err": notes and warnings are appended with a
// time stamp; a fatal condition is appended and ends the program with status 1.
// Called by every part of the global search.
#pragma once

#include <string>

namespace toolbox {

constexpr const char* cmaes_error_file = "errcmaes.err";

// Local time in the runtime's 24-character form, without its newline.
std::string TimeString();
// Appends "\n -- <time>\n <message>\n" to the error file. A file that cannot be
// opened is fatal (printed on the console, status 1).
void LogToErrorFile(const std::string& message);
// Logs the message, prints the abort lines and ends the program with status 1.
[[noreturn]] void FatalError(const std::string& message);

}  // namespace toolbox
