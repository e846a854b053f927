// The verdict on one drawn project: the model runs with its step check on,
// within a time limit and with nothing on standard input. It passes when it
// ends normally with every balance of its summary closing from the printed
// terms and an outlet hydrograph that integrates to the run's discharge, or
// when the card checks refuse it at start-up naming its cards.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "watershed_project.h"

namespace watersheds {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The card words of the project file and the files its cards name.
std::vector<std::string> card_words(const std::string& project) {
    std::vector<std::string> words;
    for (const std::string& line : lines_of(project)) {
        std::istringstream in(line);
        std::string w, file;
        if (!(in >> w) || w.size() < 3 || w == "ZORVAPROJECT") continue;
        words.push_back(w);
        if (in >> file && file.find('.') != std::string::npos) words.push_back(file);
    }
    return words;
}

// The first line of `out` that begins with "Error", empty when none does.
std::string error_line(const std::string& out) {
    for (const std::string& line : lines_of(out)) {
        const auto first = line.find_first_not_of(' ');
        if (first != std::string::npos && line.compare(first, 5, "Error") == 0) return line;
    }
    return {};
}

// The last lines a run printed before its closing "Run time" line.
std::string last_words(const std::string& out) {
    std::vector<std::string> kept;
    for (const std::string& line : lines_of(out))
        if (line.find_first_not_of(" \r") != std::string::npos && line.find("Run time") == std::string::npos)
            kept.push_back(line);
    std::string text;
    for (std::size_t k = kept.size() > 3 ? kept.size() - 3 : 0; k < kept.size(); ++k)
        text += (text.empty() ? "" : " / ") + kept[k];
    return text;
}

// The last number printed after `label`, NaN when there is none.
double last_value(const std::string& text, const std::string& label) {
    double x = std::nan("");
    for (auto at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
        const char* start = text.c_str() + at + label.size();
        char* end = nullptr;
        const double v = std::strtod(start, &end);
        if (end != start) x = v;
    }
    return x;
}

std::string figure(double x) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", x);
    return buf;
}

// The outlet hydrograph, a row every step, against the run's discharge: each
// row's discharge over the interval since the row before (at most the
// hydrograph interval), against "Total amount of discharge", beside what a
// row at every instant written cannot tell of the water between the rows. A
// row that does not read, or is not a number, fails too.
std::string hydrograph_faults(const drawn_project& p, const std::string& hydrograph, const std::string& summary) {
    const double total = last_value(summary, "Total amount of discharge=");
    if (std::isnan(total)) return "no \"Total amount of discharge\" in the summary\n";
    const double minutes_per_unit = 1.0;
    double volume = 0.0, previous = std::nan(""), span = 0.0, sampling = 0.0, previous_q = 0.0;
    int rows = 0;
    for (const std::string& line : lines_of(hydrograph)) {
        if (line.find_first_not_of(" \r") == std::string::npos) continue;
        std::istringstream in(line);
        double t = 0.0, q = 0.0;
        if (!(in >> t >> q) || !std::isfinite(t) || !std::isfinite(q))
            return "outlet hydrograph row " + std::to_string(rows + 1) + " does not read: \"" + line + "\"\n";
        // A row stands for the step that begins at its time stamp (the first
        // pass is stamped 0 and moves a whole step's water, which an initial
        // depth makes run off at once). The long-term time stamp counts whole
        // minutes: a row there stands for the step it is written on.
        double dt = p.long_term || std::isnan(previous) ? p.hyd_minutes : (t - previous) * minutes_per_unit;
        if (dt > p.hyd_minutes + 0.01) dt = p.hyd_minutes;
        if (dt < 0.0) return "outlet hydrograph goes back in time at row " + std::to_string(rows + 1) + "\n";
        volume += q * dt * 60.0;
        span += dt * 60.0;
        // A row is the discharge at the instant it is written, not the mean
        // of its step: of the water between two rows (the first row against
        // no flow, as no row prints the starting discharge) only so much is
        // known as the rows' spread times the interval, half of it either way
        // while the discharge does not turn between them. Long-term rows are
        // instants too: a channel lake that starts above its outlet can let
        // out most of its water within the first step, ending it at a
        // fraction of the discharge it began with.
        sampling += 0.5 * std::fabs(q - previous_q) * dt * 60.0;
        previous_q = q;
        previous = t;
        ++rows;
    }
    // Printed to three (four in long-term runs) decimals: half a unit over the
    // whole span, beside the sampling of a hydrograph interval longer than a step.
    const double rounding = (p.long_term ? 0.00005 : 0.0005) * span;
    if (std::fabs(volume - total) > 0.05 * std::fabs(total) + rounding + sampling + 0.5)
        return "outlet hydrograph integrates to " + figure(volume) + " m3, the summary's discharge is " +
               figure(total) + " m3\n";
    return {};
}

}  // namespace

verdict judge_watershed(const drawn_project& p, const fs::path& dir, const std::string& zorva, int seconds) {
    const auto run = testing_support::run_program(
        "env", "ZORVA_CHECK_BALANCE=1 timeout -k 5 " + std::to_string(seconds) + " " + zorva + " run.prj", dir);
    testing_support::write_file(dir / "console.txt", run.out);
    verdict v;
    const auto fail = [&](const std::string& word, const std::string& detail) {
        v.pass = false;
        v.word = word;
        v.detail = detail;
        return v;
    };
    if (run.exit_code == 124 || run.exit_code == 137)
        return fail("hang", "no end within " + std::to_string(seconds) + " s\n");
    if (run.exit_code > 128 || run.exit_code < 0)
        return fail("crash", "killed by signal " + std::to_string(run.exit_code - 128) + "\n");
    const std::string summary = fs::exists(dir / "run.sum") ? testing_support::read_file(dir / "run.sum") : "";
    const std::string error = error_line(run.out);
    if (run.exit_code == 1) {
        // A start-up refusal names a card of the project (or is one of the
        // card checks' messages that the matrix knows) and comes before any balance.
        const std::string known = combination::refusal(p.v);
        bool named = !known.empty() && error.find(known) != std::string::npos;
        for (const std::string& w : card_words(testing_support::read_file(dir / "run.prj")))
            named |= error.find(w) != std::string::npos;
        const bool started = summary.find("GLOBAL MASS BALANCE") != std::string::npos ||
                             run.out.find("Running....") != std::string::npos;
        if (!error.empty() && named && !started) {
            v.pass = true;
            v.word = "refused";
            v.detail = error + "\n";
            return v;
        }
        return fail("stop", (error.empty() ? "exit 1 without an Error line: " + last_words(run.out) : error) + "\n");
    }
    if (run.exit_code != 0) return fail("exit", "exit status " + std::to_string(run.exit_code) + "\n");
    std::string faults = combination::balance_faults(summary, p.v, p.events);
    if (!faults.empty()) return fail("balance", faults);
    const std::string hydrograph = fs::exists(dir / "run.otl") ? testing_support::read_file(dir / "run.otl") : "";
    faults = hydrograph_faults(p, hydrograph, summary);
    if (!faults.empty()) return fail("outlet", faults);
    v.pass = true;
    v.word = "closes";
    return v;
}

}  // namespace watersheds
