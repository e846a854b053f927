// The signals file ("signals.par"), read before the first generation and
// after every generation: its lines stop the search, change stop criteria,
// print or write state items by key and switch the eigen check.
#include <chrono>
#include <cstdio>

#include "toolbox/estimation/file_bytes.h"
#include "toolbox/search/cmaes.h"
#include "toolbox/search/cmaes_log.h"
#include "toolbox/search/key_scan.h"

namespace toolbox {
namespace {

// Kept for the life of the process, across searches.
struct SignalCounters {
    double writes = 0.0;  // writes made in this run of generations
    // A current generation below this one shows that a new search has begun, upon which
    // apply_write resets the counters.
    double gen_of_last_write = 0.0;
    int print_skip = 0;
    int write_skip = 0;
};
SignalCounters g_counters;

// The zero point of the steady clock is arbitrary, so only differences between two of these values
// mean anything.
double monotonic_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Only the first `compared` characters count: "MaxI" with 4 accepts "MaxIter", but nothing shorter
// than four characters.
bool word_is(const std::string& word, const char* name, std::size_t compared) {
    return word.compare(0, compared, std::string(name).substr(0, compared)) == 0 && word.size() >= compared;
}

// The number of a second word read as " %lg"; false when it is absent or no number.
bool number_of(const std::vector<ScanField>& fields, std::size_t at, double& value) {
    // On failure value is left alone, so callers can put a default in it first.
    if (fields.size() <= at) return false;
    std::vector<ScanField> number;
    if (ScanPattern(fields[at].word, " %lg", number) != 1) return false;
    value = number[0].number;
    return true;
}

// The first field is what follows "stop", joined or apart: "stopMaxIter 500" gives "MaxIter" and
// "500", and "stop now" gives "now". A criterion named without a number keeps its setting.
void apply_stop(cmaes_t& t, const std::vector<ScanField>& f) {
    const std::string& w = f[0].word;
    readpara_t& sp = t.sp;
    double v = 0.0;
    const bool has_value = number_of(f, 1, v);
    if (word_is(w, "now", 3)) {
        t.flg_stop = 1;
    } else if (word_is(w, "MaxFunEvals", 11)) {
        if (has_value) sp.stopMaxFunEvals = v;
    } else if (word_is(w, "MaxI", 4)) {
        if (has_value) sp.stopMaxIter = v;
    } else if (word_is(w, "Fitness", 7)) {
        if (has_value) {
            sp.stopFitness = v;
            sp.stopFitnessGiven = 1;
        }
    } else if (word_is(w, "TolFunHist", 10)) {
        // Has to be tested before TolFun, whose six characters also begin this word.
        if (has_value) sp.stopTolFunHist = v;
    } else if (word_is(w, "TolFun", 6)) {
        if (has_value) sp.stopTolFun = v;
    } else if (word_is(w, "TolX", 4)) {
        if (has_value) sp.stopTolX = v;
    } else if (word_is(w, "TolU", 4)) {
        if (has_value) sp.stopTolUpXFactor = v;
    }
}

// One reading's view of the clock and of the stop criteria.
struct Reading {
    double now = 0.0;
    bool stop_met = false;
};

void apply_print(cmaes_t& t, const std::vector<ScanField>& f, const Reading& r) {
    if (t.first_print_check == 0.0) t.first_print_check = r.now;
    // Without a number on the line, each reading in the first second prints, and after that one
    // second must pass between prints.
    double interval = r.now - t.first_print_check < 1.0 ? 0.0 : 1.0;
    number_of(f, 1, interval);
    if (interval < 0.0) {
        // The count drops by one at the end of each reading, so 2 silences the rest of this
        // reading and the whole of the next.
        g_counters.print_skip = 2;
        return;
    }
    if (g_counters.print_skip > 0) return;
    if (r.stop_met || interval <= r.now - t.last_print) {
        WriteToFilePtr(t, f[0].word, stdout);
        std::fflush(stdout);
        t.last_print = r.now;
    }
}

void apply_write(cmaes_t& t, const std::vector<ScanField>& f, const Reading& r) {
    if (f.size() < 2) return;
    if (t.gen < g_counters.gen_of_last_write) g_counters = SignalCounters{};
    const std::string& keys = f[0].word;
    const std::string& file = f[1].word;
    if (t.first_write_check == 0.0) t.first_write_check = r.now;
    double interval = r.now - t.first_write_check < 2.0 ? 0.0 : 0.9;
    number_of(f, 2, interval);
    // Stands ahead of the interval tests, so even a negative interval does not suppress this first
    // write. A resumed run skips it and goes on appending.
    if (t.countevals < t.sp.lambda && t.flg_resume_done == 0) cmaes_WriteToFile(t, keys, file, "w");
    if (interval < 0.0) {
        g_counters.write_skip = 2;
        return;
    }
    if (g_counters.write_skip > 0) return;
    // For intervals below 1 a write is also due while fewer writes than generations have been
    // made. At generation 50 with 49 writes it happens at once; with 50 writes the clock decides.
    const bool due = r.stop_met || interval <= r.now - t.last_write ||
                     (interval < 1.0 && g_counters.writes < t.gen);
    if (!due) return;
    cmaes_AppendToFile(t, keys, file);
    t.last_write = r.now;
    g_counters.gen_of_last_write = t.gen;
    g_counters.writes += 1.0;
}

void apply_check(cmaes_t& t, const std::vector<ScanField>& f) {
    if (!word_is(f[0].word, "eigen", 5)) return;
    double v = 0.0;
    // A missing number switches the check off, just as zero or a negative one does.
    t.flg_check_eigen = number_of(f, 1, v) && v > 0.0 ? 1 : 0;
}

void apply_line(cmaes_t& t, const std::string& line, Reading& r, bool& stop_known) {
    std::vector<ScanField> f;
    // The stop tests run only when a print or write line needs them, and their result is reused
    // for later lines.
    const auto stop_state = [&]() {
        if (!stop_known) {
            r.stop_met = !cmaes_StopTests(t).empty();
            stop_known = true;
        }
        return r;
    };
    if (ScanPattern(line, " stop%98s %98s", f) > 0) {
        apply_stop(t, f);
        // The line may have changed a criterion, so a print or write line further down must test
        // again.
        stop_known = false;
    } else if (ScanPattern(line, " print %98s %98s", f) > 0) {
        apply_print(t, f, stop_state());
    } else if (ScanPattern(line, " write %98s %128s %98s", f) > 0) {
        apply_write(t, f, stop_state());
    } else if (ScanPattern(line, " check%98s %98s", f) > 0) {
        apply_check(t, f);
    } else if (ScanPattern(line, " maxTimeFractionForEigendecompostion %98s", f) > 0) {
        double v = 0.0;
        if (number_of(f, 0, v)) t.sp.maxTimeFractionForEigendecompostion = v;
    }
}

}  // namespace

void cmaes_ApplySignals(cmaes_t& t, const std::string& filename) {
    std::string text;
    // A file that cannot be read means there are no signals, and the skip counts stay as they are.
    if (!ReadWholeFile(filename.empty() ? cmaes_signals_file : filename, text)) return;
    Reading r;
    // One clock value serves all lines, so their intervals are measured from the same moment.
    r.now = monotonic_seconds();
    bool stop_known = false;
    for (const std::string& line : SplitLines(text)) {
        if (IsCommentLine(line)) continue;
        apply_line(t, line, r, stop_known);
    }
    if (g_counters.print_skip > 0) --g_counters.print_skip;
    if (g_counters.write_skip > 0) --g_counters.write_skip;
}

}  // namespace toolbox
