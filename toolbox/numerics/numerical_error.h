// The toolbox's fatal numerical error: three lines on the error stream, then
// the program ends with status 1. Called by the dense routines of this folder.
#pragma once

[[noreturn]] void numerical_error(const char* text);
