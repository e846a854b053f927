// Parsing of the model program's command line, its usage text and its version
// banner; called by the program entry.
#include "model/core/command_line.h"

#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/number_read.h"
#include "common/print_format.h"

namespace zorva {

namespace {

constexpr const char* usage_text =
    "\n"
    "Usage: zorva [-option] [inputfile]\n"
    "\n"
    " where -option is one of:\n"
    "      -c = SCE calibration mode (input file is the calibration control file)\n"
    "      -m = Monte Carlo calibration mode (input file is the calibration control file)\n"
    "      -b = batch mode (input file is the batch control file)\n"
    "      -s = sensitivity mode (input file is the sensitivity control file)\n"
    "      -v = display version information (no project will be run)\n"
    "      -t = internal test mode -- runs function-level verification tests (non-verbose output)\n"
    "      -tv = internal test mode -- runs function-level verification tests (verbose output)\n"
    "      -h = help (input file is option for help, e.g. zorva -h -b will give help on batch mode\n"
    "  The c, m, b, v, and h commands are optional and if not present the input file is\n"
    " treated as the project file\n"
    "\n"
    "  For the -b option, the command line should be:\n"
    "      zorva -b[num_batch] zorva_inputfile\n"
    "\n"
    "  For the -c option, the command line should be:\n"
    "      zorva -c sce_inputfile\n"
    "\n"
    "  For the -m option, the command line should be:\n"
    "      zorva -m[num_batch] mc_inputfile\n"
    "\n"
    "  For the -s option, the command line should be:\n"
    "      zorva -s sen_inputfile\n"
    "\n"
    "  For the -t option (and -tv), the command line should be:\n"
    "      zorva -t[v]\n"
    "\n"
    "  where [num_batch] is the number of batch runs to make, sce_inputfile is the SCE input file, "
    "mc_intputfile is\n"
    "  the Monte Carlo input file, and sen_inputfile is the sensitivity input file.\n"
    "\n";

// The number written right behind a two-character option: nothing (1), or
// a whole number of digits with an optional sign. False after a message when
// anything else follows the option, or the number lies outside the range of
// an integer.
bool count_after_option(std::string_view word, int& count) {
    count = 1;
    if (word.size() <= 2) return true;
    const std::string text(word);
    const std::string_view digits = word.substr(2);
    const std::size_t first = digits[0] == '+' || digits[0] == '-' ? 1 : 0;
    bool whole = digits.size() > first;
    for (std::size_t i = first; i < digits.size(); ++i) whole = whole && digits[i] >= '0' && digits[i] <= '9';
    if (!whole) {
        const std::string key(word.substr(0, 2));
        rt::print("Error: the run count of the option %s is not a whole number: write it right behind the "
                  "option (%s25 makes 25 runs, %s alone one run).\n",
                  text.c_str(), key.c_str(), key.c_str());
        return false;
    }
    long value = 0;
    std::size_t used = 0;
    if (rt::read_integer(digits, value, used) && used == digits.size() && value >= INT_MIN && value <= INT_MAX) {
        count = static_cast<int>(value);
        return true;
    }
    rt::print("Error: the run count of the option %s lies outside the range %d to %d.\n", text.c_str(), INT_MIN,
              INT_MAX);
    return false;
}

// The file name as given; a name beyond the command line's limit is kept
// whole here and refused by the run as a file it cannot open.
std::string file_argument(const char* arg) { return std::string(arg); }

// A command line that names nothing the program runs: the usage text, and
// the program exits with 0 (no argument, help) or 2 (a bad command line).
int usage_only(command_line& cmd, int status) {
    print_usage();
    cmd.mode = mode_none;
    cmd.refused = status;
    return -1;
}

int refuse(command_line& cmd) {
    cmd.mode = mode_none;
    cmd.refused = 2;
    return -1;
}

}  // namespace

void print_usage() {
    std::fputs(usage_text, stdout);
}

int parse_command_line(command_line& cmd, int argc, const char* const* argv) {
    cmd = command_line{};
    if (argc < 2) return usage_only(cmd, 0);
    const std::string_view option(argv[1]);
    if (argc == 2) {
        if (option == "-h") return usage_only(cmd, 0);
        cmd.mode = mode_project;
        cmd.input_file = file_argument(argv[1]);
        return 1;
    }
    // An option and its file: nothing may follow them.
    if (argc > 3) return usage_only(cmd, 2);
    const std::string_view key = option.substr(0, 2);
    const bool bare = option.size() == 2;
    int run_count = 1;
    if (key == "-s" && bare) {
        cmd.mode = mode_sensitivity;
        cmd.input_file = file_argument(argv[2]);
    } else if (key == "-c" && bare) {
        cmd.mode = mode_sce;
        cmd.input_file = file_argument(argv[2]);
    } else if (key == "-b") {
        cmd.mode = mode_batch;
        if (!count_after_option(option, run_count)) return refuse(cmd);
    } else if (key == "-m") {
        cmd.mode = mode_montecarlo;
        if (!count_after_option(option, run_count)) return refuse(cmd);
        cmd.input_file = file_argument(argv[2]);
    } else if (key == "-h" && bare) {
        return usage_only(cmd, 0);
    } else if (key == "-v" && bare) {
        cmd.mode = mode_version;
    } else {
        return usage_only(cmd, 2);
    }
    return run_count;
}

void print_banner() {
    rt::print("\n");
    rt::print("ZORVA Alpha version Tessaly %4.2lf%c\n \n", 5.0, 'f');
    rt::print("       --- Not for public release ---   \n");
    rt::print("Watershed Hydrology Group\n");
    rt::print("Hydrologic Systems Branch\n");
    rt::print("Coastal and Hydraulics Laboratory\n");
    rt::print("Engineer Research and Development Centre\n \n");
    rt::print("developed in cooperation with: \n \n");
    rt::print("Department of Civil and Environmental Engineering\n");
    rt::print("Colorado Mountain University\n");
    rt::print("\n \n");
    rt::print("For information contact:\n");
    rt::print("ZORVA Model Support\n");
    rt::print("Office CEERD-HF-HG\n");
    rt::print("3909 Halls Ferry Road\n");
    rt::print("Vicksburg, MS 39180\n");
    rt::print("\n \n");
    rt::print("Intended for use with KMX Version 8.1 or higher");
    rt::print("\n \n");
}

}  // namespace zorva
