// The toolbox's numerical error: a dense routine of this folder that cannot go
// on reports it to its caller by throwing NumericalError; the toolbox entry
// catches it, writes its lines on the error stream and ends the run with
// status 1.
#pragma once

#include <stdexcept>
#include <string>

class NumericalError : public std::runtime_error {
public:
    // `lines` is the whole report, line ends included.
    explicit NumericalError(const std::string& lines) : std::runtime_error(lines) {}
};

// Throws NumericalError with the three lines "Numerical Recipes run-time
// error...", the text, "...now exiting to system...".
[[noreturn]] void numerical_error(const char* text);
