// The error file and the fatal-error path of the global search; see cmaes_log.h.
#include "toolbox/search/cmaes_log.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "common/print_format.h"

namespace toolbox {
namespace {

// The runtime's 24-character local time form followed by its newline.
std::string time_line() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    char text[64] = "Thu Jan  1 00:00:00 1970\n";
    if (local != nullptr) std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y\n", local);
    // The runtime's form pads the day with a blank, not a zero.
    if (text[8] == '0') text[8] = ' ';
    return text;
}

}  // namespace

std::string TimeString() {
    std::string t = time_line();
    t.pop_back();
    return t;
}

void LogToErrorFile(const std::string& message) {
    std::FILE* f = std::fopen(cmaes_error_file, "a");
    if (f == nullptr) {
        rt::print("\nFATAL ERROR: %s\n", message.c_str());
        rt::print("cmaes_t could not open file 'errcmaes.err'.");
        rt::print("\n *** CMA-ES ABORTED *** ");
        std::fflush(stdout);
        std::exit(1);
    }
    rt::fprint(f, "\n -- %s %s\n", time_line().c_str(), message.c_str());
    std::fclose(f);
}

void FatalError(const std::string& message) {
    LogToErrorFile(message);
    LogToErrorFile("*** Exiting cmaes_t ***");
    rt::print("\n -- %s %s\n", time_line().c_str(), message.c_str());
    rt::print(" *** CMA-ES ABORTED, see errcmaes.err *** \n");
    std::fflush(stdout);
    std::exit(1);
}

}  // namespace toolbox
