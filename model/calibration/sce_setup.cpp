// Set-up of the SCE-UA search: the input file of the "-c" mode, the direct
// set-up of the grid partitioning, and the checks that settle the counts of
// the search before it starts.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "common/number_read.h"
#include "common/print_format.h"
#include "model/calibration/sce_control.h"
#include "model/core/line_reader.h"

namespace zorva {

// Fills the control record of the calibration search and settles its counts before the search may
// start. The record comes either from an input file, read as names, counts and then bounds, or
// from arguments combined with fixed counts; both routes end in sce_check_params, which refuses
// what it cannot mend and replaces other bad counts by defaults. setup_done is cleared first and
// becomes 1 only when nothing was refused. Messages for the output file collect in held_output
// until sce_open_output writes them out, after which sce_output prints to the file directly; with
// output_on at zero they are dropped.
void sce_output(sce_control& c, const char* fmt, ...) {
    if (!c.output_on) return;
    va_list args;
    va_start(args, fmt);
    if (c.output_file)
        rt::vfprint(c.output_file.get(), fmt, args);
    else if (c.output_held)
        c.held_output += rt::vformat(fmt, args);
    va_end(args);
}

// When the file cannot be opened, held_output and output_held stay as they are, so the messages
// collected so far are not lost.
bool sce_open_output(sce_control& c) {
    c.output_file.reset(std::fopen("sce_output.dat", "w"));
    if (!c.output_file) {
        rt::print("Can't open output file %s\n", "sce_output.dat");
        return false;
    }
    // The held text is passed as an argument and not as the format, so a percent sign inside it is
    // printed literally. It goes out before any later message, which keeps the file in the order
    // of events.
    rt::fprint(c.output_file.get(), "%s", c.held_output.c_str());
    c.held_output.clear();
    c.output_held = 0;
    return true;
}

namespace {

// A message on the console and in "sce_output.dat".
void tell(sce_control& c, const std::string& text) {
    // The console gets the text whatever output_on says; only the copy for the file depends on
    // that switch.
    rt::print("%s", text.c_str());
    sce_output(c, "%s", text.c_str());
}

// The input file named in a refusal, or nothing for a direct set-up.
std::string source(const sce_control& c) {
    return c.input_name.empty() ? std::string("the SCE set-up") : "SCE input file " + c.input_name;
}

bool is_separator(char ch) { return ch == ' ' || ch == '\t' || ch == ',' || ch == '\r' || ch == '\n'; }

// The first word of a line (a word in double quotes may hold blanks and loses
// its quotes); false when it is longer than a name may be.
bool first_name(const std::string& line, std::string& name) {
    std::size_t pos = 0;
    while (pos < line.size() && is_separator(line[pos])) ++pos;
    // On a blank line pos already stands at the end, so the name comes out empty and the call
    // still succeeds.
    std::size_t end = pos;
    if (pos < line.size() && line[pos] == '"') {
        ++pos;
        end = line.find('"', pos);
        // Without a closing quote the name runs to the end of the line.
        if (end == std::string::npos) end = line.size();
    } else {
        while (end < line.size() && !is_separator(line[end])) ++end;
    }
    if (end - pos > sce_max_name_length) return false;
    name.assign(line, pos, end - pos);
    return true;
}

// Reads the three file names of the "-c" mode.
bool read_names(sce_control& c, std::FILE* in) {
    // The order of this array is the order of the lines in the file.
    std::string* names[] = {&c.project_file, &c.replace_file, &c.observation_file};
    for (std::string* name : names) {
        std::string line;
        if (!read_whole_line(line, in)) return true;  // the numbers below are then missing
        if (!first_name(line, *name)) {
            rt::print("Error in %s: a file name is longer than %zu characters.\n", source(c).c_str(),
                      sce_max_name_length);
            return false;
        }
    }
    return true;
}

// The numbers of the file after the names, laid out over lines freely.
class number_words {
public:
    // Takes in the whole rest of the stream at once, so line breaks no longer matter to the reads
    // that follow. Unlike in the name lines, a comma does not separate here: "1,2" stays one word.
    explicit number_words(std::FILE* in) {
        std::string word;
        int ch = 0;
        while ((ch = std::fgetc(in)) != EOF) {
            if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v') {
                if (!word.empty()) words_.push_back(word);
                word.clear();
            } else {
                word.push_back(static_cast<char>(ch));
            }
        }
        if (!word.empty()) words_.push_back(word);
    }
    // A word that is no integer, or does not fit an int, leaves both the position and the value
    // unchanged. The lower limit is written as a subtraction because 2147483648 does not fit a
    // 32-bit long.
    bool next(int& value) {
        long v = 0;
        if (at_ >= words_.size() || !rt::parse_integer(words_[at_], v) || v < -2147483647L - 1 || v > 2147483647L)
            return false;
        ++at_;
        value = static_cast<int>(v);
        return true;
    }
    bool next(double& value) {
        if (at_ >= words_.size() || !rt::parse_decimal(words_[at_], value)) return false;
        ++at_;
        return true;
    }

private:
    std::vector<std::string> words_;
    std::size_t at_ = 0;
};

bool read_counts(sce_control& c, number_words& in) {
    // The chain runs from left to right and stops at the first failure, so its order is the order
    // of the values in the file, and the fields after a bad word keep what they held.
    return in.next(c.max_trials) && in.next(c.kstop) && in.next(c.change_tol) && in.next(c.ngs) &&
           in.next(c.random_seed) && in.next(c.defaults_flag) && in.next(c.nparams);
}

bool read_complex_counts(sce_control& c, number_words& in) {
    // These six must stand in the file even when defaults_flag is 1; set_defaults overwrites them
    // later.
    return in.next(c.npg) && in.next(c.nps) && in.next(c.nspl) && in.next(c.min_complexes) &&
           in.next(c.init_flag) && in.next(c.print_flag);
}

// Called before the arrays are sized from nparams, and again by sce_check_params, because a direct
// set-up reaches that function without an earlier refusal.
bool parameter_count_valid(sce_control& c) {
    if (c.nparams >= 1 && c.nparams <= sce_max_params) return true;
    tell(c, rt::format("Error in %s: %d parameters; the search calibrates 1 to %d parameters.\n", source(c).c_str(),
                       c.nparams, sce_max_params));
    return false;
}

void size_point_arrays(sce_control& c) {
    // Parameter j sits at index j and element 0 is unused, so 3 parameters need 4 values.
    const auto size = static_cast<std::size_t>(c.nparams) + 1;  // nparams checked positive
    for (auto* v : {&c.start_point, &c.lower_bound, &c.upper_bound, &c.best_point, &c.spread_max, &c.spread_min,
                    &c.spread_mean})
        v->assign(size, 0.0);
}

int read_input(sce_control& c, std::FILE* in) {
    // Names are read by line and numbers by word, so the names must be taken first: number_words
    // drains the stream.
    if (c.names_from_file && !read_names(c, in)) return -1;
    number_words words(in);
    if (!read_counts(c, words)) {
        rt::print("Error in your input file. The first line must have 7 parameters.\n");
        return -1;
    }
    if (!parameter_count_valid(c)) return -1;
    if (!read_complex_counts(c, words)) {
        rt::print("Error in %s: the counts of the complexes must be 6 integers after the first 7 values.\n",
                  source(c).c_str());
        return -1;
    }
    size_point_arrays(c);
    for (std::size_t j = 1; j < c.start_point.size(); ++j) {
        // Each parameter gives its start value before its bounds: "5 0 10" means start 5 within 0
        // to 10.
        if (!words.next(c.start_point[j]) || !words.next(c.lower_bound[j]) || !words.next(c.upper_bound[j])) {
            rt::print("Error in %s: parameter %zu needs a start value, a lower and an upper bound.\n",
                      source(c).c_str(), j);
            return -1;
        }
    }
    return 0;
}

// Refuses bounds that hold no point and, when the start point opens the
// population, a start value outside its bounds. A parameter with equal bounds
// is held at that value.
bool bounds_valid(sce_control& c) {
    for (std::size_t j = 1; j < c.lower_bound.size(); ++j) {
        const double lo = c.lower_bound[j];
        const double hi = c.upper_bound[j];
        // The negated comparison also refuses a bound that is not a number, which lo > hi would
        // let through.
        if (!(lo <= hi)) {
            tell(c, rt::format("Error in %s: parameter %zu has its lower bound %lf above its upper bound %lf.\n",
                               source(c).c_str(), j, lo, hi));
            return false;
        }
        if (lo == hi) {
            c.start_point[j] = lo;
        } else if (c.init_flag == 1 && !(c.start_point[j] >= lo && c.start_point[j] <= hi)) {
            tell(c, rt::format("Error in %s: the start value %lf of parameter %zu lies outside its bounds %lf "
                               "to %lf.\n",
                               source(c).c_str(), c.start_point[j], j, lo, hi));
            return false;
        }
    }
    return true;
}

// With 3 parameters this gives 7 points in a complex, 4 in a sub-complex and 7 evolution steps.
// The number of complexes itself is left as given.
void set_defaults(sce_control& c) {
    const int n = c.nparams;
    c.npg = 2 * n + 1;
    c.nps = n + 1;
    c.nspl = 2 * n + 1;
    c.min_complexes = c.ngs;
    c.init_flag = 0;
    c.print_flag = 0;
}

}  // namespace

int scein(sce_control& c, file_handle input) {
    const int result = read_input(c, input.get());
    // The handle is released as soon as reading ends, on failure as well as on success.
    input.reset();
    return result;
}

// Returns -1 for a refusal, otherwise the number of choices it replaced. A positive result is
// therefore still a usable set-up, and callers must test for a negative one.
int sce_check_params(sce_control& c) {
    const int n = c.nparams;
    // The defaults go in before the checks, so they have to pass the same limits as given values.
    if (c.defaults_flag == 1) set_defaults(c);
    if (c.ngs < 1 || c.ngs >= sce_max_population) {
        tell(c, rt::format(" **ERROR** NUMBER OF COMPLEXES IN INITIAL POPULATION %d IS NOT A VALID CHOICE\n", c.ngs));
        return -1;
    }
    if (!parameter_count_valid(c)) return -1;
    if (!bounds_valid(c)) return -1;
    int warnings = 0;
    if (c.kstop < 1 || c.kstop >= 20) {
        tell(c, " **WARNING** THE NUMBER OF SHUFFLING LOOPS IN WHICH THE CRITERION VALUE\n");
        tell(c, rt::format(" MUST CHANGE SHOULD BE GREATER THAN 0 AND LESS THAN 10. kstop = %d WAS\n", c.kstop));
        tell(c, " WAS SPECIFIED.  BUT kstop = 5 WILL BE USED INSTEAD.\n");
        c.kstop = 5;
        ++warnings;
    }
    if (c.min_complexes < 1 || c.min_complexes > c.ngs) {
        tell(c, rt::format(" **WARNING** THE MINIMUM NUMBER OF COMPLEXES %d IS NOT A VALID CHOICE.\n",
                           c.min_complexes));
        tell(c, " SET IT TO DEFAULT\n");
        c.min_complexes = c.ngs;
        ++warnings;
    }
    // Dividing the limit avoids forming npg * ngs, which could overflow for a large given npg. The
    // refusal of ngs below 1 above keeps the divisor positive.
    if (c.npg < 2 || c.npg > sce_max_population / std::max(c.ngs, 1)) {
        tell(c, rt::format(" **WARNING** THE NUMBER OF POINTS IN A COMPLEX %d IS NOT\n", c.npg));
        tell(c, " A VALID CHOICE, SET IT TO DEFAULT\n");
        c.npg = 2 * n + 1;
        ++warnings;
    }
    if (c.nps < 2 || c.nps > c.npg || c.nps > sce_max_subcomplex) {
        tell(c, rt::format(" **WARNING** THE NUMBER OF POINTS IN A SUB-COMPLEX %d IS NOT\n", c.nps));
        tell(c, " A VALID CHOICE, SET IT TO DEFAULT\n");
        c.nps = n + 1;
        ++warnings;
    }
    if (c.nspl < 1) {
        if (c.output_on) {
            rt::print(" **WARNING** THE NUMBER OF EVOLUTION STEPS TAKEN IN EACH COMPLEX\n");
            rt::print(" BEFORE SHUFFLING %d IS NOT A VALID CHOICE, SET IT TO DEFAULT\n", c.nspl);
        }
        // npg has been settled by now, so the steps follow the complex size that is really used.
        c.nspl = c.npg;
        ++warnings;
    }
    // A given npg that passed the division test cannot exceed the limit here; this catches a
    // default of 2 * n + 1 that is itself too large for ngs complexes.
    if (c.npg * c.ngs > sce_max_population) {
        tell(c, rt::format(" **WARNING** THE NUMBER OF POINTS IN INITIAL POPULATION %d EXCEED\n", c.npg * c.ngs));
        tell(c, " THE POPULATION LIMIT.  SET NGS TO 2, AND NPG, NPS AND NSPL TO DEFAULTS\n");
        c.ngs = 2;
        c.npg = 2 * n + 1;
        c.nps = n + 1;
        c.nspl = 2 * n + 1;
        ++warnings;
    }
    if (warnings > 0) tell(c, rt::format(" *** TOTAL NUMBER OF WARNING MESSAGES IS %d\n", warnings));
    return warnings;
}

void sce_setup_from_file(sce_control& c, file_handle input) {
    c.setup_done = 0;
    c.output_on = 1;
    // Holding is switched on before the checks run, so their messages wait for the output file.
    c.output_held = 1;
    if (scein(c, std::move(input)) != 0) return;
    if (sce_check_params(c) < 0) return;
    c.setup_done = 1;
}

void sce_setup_direct(sce_control& c, int n, double change_tol, int random_seed, const std::vector<double>& start,
                      const std::vector<double>& lower, const std::vector<double>& upper) {
    c.setup_done = 0;
    c.names_from_file = 0;
    c.project_file.clear();
    c.replace_file.clear();
    c.observation_file.clear();
    c.max_trials = 10000;
    c.kstop = 500;
    c.ngs = 30;
    c.defaults_flag = 1;
    // These zeros are never used as counts: defaults_flag is 1, so sce_check_params derives all
    // six anew.
    c.npg = c.nps = c.nspl = c.min_complexes = c.init_flag = c.print_flag = 0;
    c.change_tol = change_tol;
    c.random_seed = random_seed;
    c.nparams = n;
    // A count outside the range leaves the arrays alone, and sce_check_params then refuses the
    // set-up. The three vectors are read at 1..n, so each needs at least n + 1 elements.
    if (n >= 1 && n <= sce_max_params) {
        size_point_arrays(c);
        for (std::size_t j = 1; j < c.start_point.size(); ++j) {
            c.start_point[j] = start[j];
            c.lower_bound[j] = lower[j];
            c.upper_bound[j] = upper[j];
        }
    }
    if (sce_check_params(c) < 0) return;
    c.setup_done = 1;
}

void sce_set_observations(sce_control& c, const std::vector<double>& a, const std::vector<double>& b, int m) {
    c.direct_obs_a = a;
    c.direct_obs_b = b;
    c.direct_obs_count = m;
}

}  // namespace zorva
