// Model runs that the estimation mode needs to converge on three nonlinear
// least-squares problems with known optima, from two starts each, against
// MINPACK's Levenberg-Marquardt (scipy.optimize.least_squares, method "lm",
// counting its function evaluations) on the same problems and starts. The
// toolbox runs as a program on a shell-script model; each benchmark reports
// its model runs and final phi beside the peer's, or the peer as unavailable.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the toolbox on small curve-fitting problems and sets its count of model runs and final phi
// beside a peer's. Problems are read from a text file while static objects are initialised, and
// one benchmark is registered per problem and start. Each benchmark writes a case into a scratch
// folder, runs the toolbox there through the shell, and gets the run count from a log that the
// model script appends to. The peer's results are fetched once and shared by the benchmarks,
// looked up under a key of problem name and start number.
struct Problem {
    std::string name;
    std::string expression;
    std::vector<std::string> parameters;
    std::vector<double> bounds;  // lower, upper per parameter
    std::vector<double> observed;
    std::vector<std::vector<double>> starts;
};

// Each line is a key followed by its values. A "problem" line opens a new entry and the lines
// after it fill that entry, so it must come before them. A file that cannot be opened gives an
// empty list.
std::vector<Problem> read_problems() {
    std::ifstream in(std::string(BENCH_DIR) + "/lm_peer_problems.txt");
    std::vector<Problem> all;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "problem") {
            all.emplace_back();
            words >> all.back().name;
            continue;
        }
        Problem& p = all.back();
        if (key == "expression") {
            // The rest of the line is taken whole, because the expression may contain spaces.
            std::getline(words >> std::ws, p.expression);
        } else if (key == "parameters") {
            for (std::string w; words >> w;) p.parameters.push_back(w);
        } else {
            std::vector<double> values;
            for (double v = 0; words >> v;) values.push_back(v);
            if (key == "bounds") p.bounds = values;
            if (key == "observed") p.observed = values;
            // A problem may have several start lines, and their order gives the start numbers,
            // counted from 1.
            if (key == "start") p.starts.push_back(values);
        }
    }
    return all;
}

// The defaults mark a run that failed: a sum of squares cannot be -1.
struct Result {
    int runs = 0;
    double phi = -1.0;
};

// The peer's results by "name start", run once; empty when it is unavailable.
const std::map<std::string, Result>& peer_results() {
    static const std::map<std::string, Result> results = [] {
        std::map<std::string, Result> out;
        const std::string setup = std::string(BENCH_DIR) + "/setup_lm_peer.sh";
        std::FILE* pipe = popen(setup.c_str(), "r");
        char python[256] = {0};
        if (pipe == nullptr) return out;
        if (std::fgets(python, sizeof python, pipe) == nullptr) python[0] = '\0';
        pclose(pipe);
        std::string interpreter(python);
        // The newline that fgets keeps would otherwise split the command built below in two.
        while (!interpreter.empty() && (interpreter.back() == '\n' || interpreter.back() == ' '))
            interpreter.pop_back();
        if (interpreter.empty()) return out;
        std::ostringstream text;
        text << interpreter << " " << BENCH_DIR << "/lm_peer.py " << BENCH_DIR << "/lm_peer_problems.txt";
        const std::string command = text.str();
        pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return out;
        char line[512];
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            std::istringstream words(line);
            std::string name;
            int start = 0;
            Result r;
            // Lines that do not parse as these four fields are skipped. For example, "abc 2 14
            // 0.5" is stored under "abc 2" with 14 runs and phi 0.5.
            if (words >> name >> start >> r.runs >> r.phi) out[name + " " + std::to_string(start)] = r;
        }
        pclose(pipe);
        return out;
    }();
    return results;
}

// 17 significant digits are enough for a double to be read back unchanged.
std::string number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Writes the model, template, instruction and control files of one problem
// and start into `dir`.
void write_case(const fs::path& dir, const Problem& p, const std::vector<double>& start) {
    std::string assign;
    // For parameters a and b this builds the awk text a = v["a"]; b = v["b"]; so that the
    // expression can use the plain names.
    for (const auto& name : p.parameters) assign += name + " = v[\"" + name + "\"]; ";
    // The script logs one line per call, then reads "name = value" lines, where field 1 is the
    // name and field 3 the value. It prints the expression at x = 1, 2, up to the number of
    // observations. The awk program stands in single quotes, so the expression must not contain
    // one.
    std::ofstream(dir / "model.sh") << "#!/bin/sh\necho run >> runs.log\nawk '{ v[$1] = $3 } END { " << assign
                                    << "for (x = 1; x <= " << p.observed.size()
                                    << "; x++) printf \"y%d %.17e\\n\", x, " << p.expression
                                    << " }' model.in > model.out\n";
    // The control file starts the script directly as ./model.sh, which needs the execute
    // permission.
    fs::permissions(dir / "model.sh", fs::perms::owner_all);
    std::ostringstream tpl;
    std::ostringstream ins;
    std::ostringstream pst;
    tpl << "ptf #\n";
    ins << "pif #\n";
    pst << "pcf\n* control data\nnorestart estimation\n" << p.parameters.size() << " " << p.observed.size()
        << " 1 0 1\n1 1 single point 1 0 0\n5.0 2.0 0.3 0.03 10\n3.0 3.0 0.001 0\n0.1 noaui\n"
        << "100 1e-7 3 5 1e-6 2\n1 1 1\n0 0 0.5 0\n0.0\n* parameter groups\n"
        << "g1 relative 0.01 0.0 switch 2.0 parabolic\n* parameter data\n";
    // Bounds lie in pairs: parameter k = 1 takes bounds[2] as lower and bounds[3] as upper. The
    // start needs one value per parameter.
    for (std::size_t k = 0; k < p.parameters.size(); ++k) {
        // The blanks around "=" matter, since they make the value the third field for awk.
        tpl << p.parameters[k] << " = #" << p.parameters[k] << "              #\n";
        pst << p.parameters[k] << " none relative " << number(start[k]) << " " << number(p.bounds[2 * k]) << " "
            << number(p.bounds[2 * k + 1]) << " g1 1.0 0.0 1\n";
    }
    pst << "* observation groups\nobs\n* observation data\n";
    for (std::size_t j = 1; j <= p.observed.size(); ++j) {
        ins << "l1 w !y" << j << "!\n";
        pst << "y" << j << " " << number(p.observed[j - 1]) << " 1.0 obs\n";
    }
    pst << "* model command line\n./model.sh\n* model input/output\nmodel.tpl model.in\nmodel.ins model.out\n"
        << "* prior information\n";
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // the toolbox starts.
    std::ofstream(dir / "model.tpl") << tpl.str();
    std::ofstream(dir / "model.ins") << ins.str();
    std::ofstream(dir / "case.pst") << pst.str();
}

// Runs the toolbox; the final phi is recomputed from the final run's outputs
// at full precision (the run record prints 7 digits).
Result run_toolbox(const fs::path& dir, const Problem& p) {
    std::ostringstream line;
    // The change of folder lets the relative file names in the control file resolve.
    line << "cd '" << dir.string() << "' && '" << TOOLBOX_BIN << "' case.pst > console.txt 2>&1";
    const std::string command = line.str();
    Result r;
    if (std::system(command.c_str()) != 0) return r;
    std::ifstream log(dir / "runs.log");
    for (std::string text; std::getline(log, text);) ++r.runs;
    std::ifstream out(dir / "model.out");
    std::string name;
    double simulated = 0.0;
    // Observation weights are all 1, so phi is the plain sum of squared residuals: observed 3 and
    // 5 against simulated 2.5 and 5.5 give 0.25 + 0.25 = 0.5.
    r.phi = 0.0;
    for (std::size_t j = 0; j < p.observed.size() && out >> name >> simulated; ++j) {
        r.phi += (p.observed[j] - simulated) * (p.observed[j] - simulated);
    }
    return r;
}

void BM_ModelRunsToConvergence(benchmark::State& state, const Problem& p, int start) {
    const fs::path dir = fs::temp_directory_path() / ("bench_estimation_" + p.name + "_" + std::to_string(start));
    Result own;
    for (auto _ : state) {
        // A runs.log left from an earlier run would be appended to and inflate the count.
        fs::remove_all(dir);
        fs::create_directories(dir);
        write_case(dir, p, p.starts[static_cast<std::size_t>(start - 1)]);
        own = run_toolbox(dir, p);
    }
    fs::remove_all(dir);
    state.counters["model_runs"] = own.runs;
    state.counters["phi"] = own.phi;
    // Asked for after the timed loop, so the peer's run time does not enter the measurement.
    const auto& peer = peer_results();
    const auto found = peer.find(p.name + " " + std::to_string(start));
    if (found == peer.end()) {
        state.SetLabel("MINPACK peer unavailable");
        return;
    }
    state.counters["peer_runs"] = found->second.runs;
    state.counters["peer_phi"] = found->second.phi;
    state.counters["phi_rel_diff"] = std::fabs(own.phi - found->second.phi) / found->second.phi;
    // The tolerance is relative: a peer phi of 2.0 allows a difference of 2e-6.
    const bool same_phi = std::fabs(own.phi - found->second.phi) <= 1e-6 * found->second.phi;
    state.SetLabel(std::string(own.runs <= found->second.runs ? "runs within peer" : "MORE RUNS than peer") +
                   (same_phi ? ", same phi" : ", PHI DIFFERS"));
}

// Initialising this constant registers the benchmarks before main runs them.
const bool registered = [] {
    // Static because the registered lambdas hold references to its elements and are called after
    // this function has returned.
    static const std::vector<Problem> problems = read_problems();
    for (const Problem& p : problems) {
        for (int start = 1; start <= static_cast<int>(p.starts.size()); ++start) {
            benchmark::RegisterBenchmark(
                ("BM_ModelRunsToConvergence/" + p.name + "/start" + std::to_string(start)).c_str(),
                [&p, start](benchmark::State& s) { BM_ModelRunsToConvergence(s, p, start); })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
