// Writing engine state items by key ("eval+sigma+xmean", ...) to a file or an
// open stream. Called by the driver ("all" to "allcmaes.dat") and by the
// signals file's print and write lines.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "common/print_format.h"
#include "toolbox/estimation/file_bytes.h"
#include "toolbox/search/cmaes.h"
#include "toolbox/search/cmaes_log.h"

namespace toolbox {
namespace {

// Turns a text of keys joined by "+" into printed engine state. cmaes_WriteToFile opens the target
// and either starts it with a header line or passes the stream to WriteToFilePtr. That function
// takes the keys from left to right, looks each one up in kKeys by prefix and calls the entry's
// writer. The writers read the engine state as it stands, and the only thing they update is the
// timing record. Many of them go through index, the ranking of the last generation, so index and
// fitness must be filled before such a key is used.
std::size_t u(int i) { return static_cast<std::size_t>(i); }

// index lists the population members by rank and fitness is stored in member order, so index[0]
// leads to the best member. With index[0] = 4 the value is fitness[4] and the point is
// population[4].
double best_of_generation(const cmaes_t& t) { return t.fitness[u(t.index[0])]; }
const std::vector<double>& xbest_of(const cmaes_t& t) { return t.population[u(t.index[0])]; }

// n values "%g" separated by tabs.
void write_tabbed(std::FILE* f, const double* v, int n) {
    for (int i = 0; i < n; ++i) rt::fprint(f, i == 0 ? "%g" : "\t%g", v[i]);
}

// Indices of D in descending order of D.
std::vector<int> descending_axes(const cmaes_t& t) {
    std::vector<int> order(u(t.sp.N));
    for (int i = 0; i < t.sp.N; ++i) order[u(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&t](int a, int b) { return t.D[u(a)] > t.D[u(b)]; });
    return order;
}

// Prints the lower triangle including the diagonal, row i holding i + 1 values.
// cmaes_resume_distribution reads the numbers back in this same order, so the two loops must stay
// alike.
void write_covariance(std::FILE* f, const cmaes_t& t) {
    for (int i = 0; i < t.sp.N; ++i)
        for (int j = 0; j <= i; ++j) rt::fprint(f, j == i ? "%g\n" : "%g\t", cov_at(t, i, j));
}

// Each printed line is one column of B, that is one axis, from the longest axis to the shortest.
void write_eigenvectors(std::FILE* f, const cmaes_t& t) {
    for (int j : descending_axes(t)) {
        for (int i = 0; i < t.sp.N; ++i) rt::fprint(f, i == 0 ? "%g" : "\t%g", B_at(t, i, j));
        rt::fprint(f, "\n");
    }
}

// The headings and their order are a file format: cmaes_resume_distribution looks for these exact
// words, moving only forward. A renamed or moved heading makes resuming end in a fatal error. The
// number after "resume" is checked there against the dimension.
void write_resume(std::FILE* f, const cmaes_t& t) {
    const int n = t.sp.N;
    rt::fprint(f, "\n# resume %d\n", n);
    rt::fprint(f, "xmean\n");
    write_tabbed(f, t.xmean.data(), n);
    rt::fprint(f, "\npath for sigma\n");
    write_tabbed(f, t.path_sigma.data(), n);
    rt::fprint(f, "\npath for C\n");
    write_tabbed(f, t.path_c.data(), n);
    rt::fprint(f, "\nsigma %g\n", t.sigma);
    rt::fprint(f, "covariance matrix\n");
    write_covariance(f, t);
}

// Prints a sample of the sorted axis lengths, and the shortest in every case. For n = 10 the step
// is int(2.2 + 0.5) = 2, which gives positions 0, 2, 4, 6 and 8 and then 9 from the last line. It
// needs n of at least 1, and it works on a copy so that D keeps its pairing with B.
void write_few_of_d(std::FILE* f, const cmaes_t& t) {
    const int n = t.sp.N;
    std::vector<double> d = t.D;
    std::sort(d.begin(), d.end(), [](double a, double b) { return a > b; });
    const int step = std::max(1, static_cast<int>((n + 1) / 5.0 + 0.5));
    for (int i = 0; i < n - 1; i += step) rt::fprint(f, i == 0 ? "%g" : "\t%g", d[u(i)]);
    rt::fprint(f, "\t%g\n", d[u(n - 1)]);
}

// Writes one summary row without a line end, which WriteToFilePtr adds. The fields follow the
// column order of the "fewinfo" heading, so a change here needs the same change there.
void write_few(std::FILE* f, const cmaes_t& t) {
    rt::fprint(f, " %5.0f ", t.countevals);
    rt::fprint(f, "%.15e", best_of_generation(t));
    rt::fprint(f, "  %.2e  %.2e %.2e", t.sigma, t.sigma * std::sqrt(t.max_diag_c), t.sigma * std::sqrt(t.min_diag_c));
    rt::fprint(f, "  %.2e  %.2e", std::sqrt(t.max_ew / t.min_ew), std::sqrt(t.min_ew));
}

// Compares the variances directly, since the square root and the common factor sigma do not change
// which is smallest or largest. The comparison is strict, so the first of equal coordinates wins.
// The printed index counts from 1.
void write_index_of_sd(std::FILE* f, const cmaes_t& t, bool smallest) {
    int best = 0;
    for (int i = 1; i < t.sp.N; ++i) {
        const double c = cov_at(t, i, i);
        if (smallest ? c < cov_at(t, best, best) : c > cov_at(t, best, best)) best = i;
    }
    rt::fprint(f, "%d", best + 1);
}

void write_coordinate_sds(std::FILE* f, const cmaes_t& t) {
    for (int i = 0; i < t.sp.N; ++i) rt::fprint(f, i == 0 ? "%g" : "\t%g", t.sigma * std::sqrt(cov_at(t, i, i)));
}

// " %12g" values, five per line.
void write_list(std::FILE* f, const double* v, int n) {
    for (int i = 0; i < n; ++i) rt::fprint(f, (i + 1) % 5 == 0 || i == n - 1 ? " %12g\n" : " %12g ", v[i]);
}

void write_all(std::FILE* f, cmaes_t& t) {
    const int n = t.sp.N;
    // Brings the timing totals up to date before they are printed below; this is why the state is
    // not const here.
    timings_elapsed(t.eigen_timings);
    rt::fprint(f, "\n# --------- %s\n\n", TimeString().c_str());
    rt::fprint(f, " N %d\n", n);
    rt::fprint(f, " seed %u\n", t.sp.seed);
    rt::fprint(f, "function evaluations %.0f\n", t.countevals);
    rt::fprint(f, "elapsed (CPU) time [s] %.2f\n", t.eigen_timings.total);
    rt::fprint(f, "function value f(x)=%g\n", best_of_generation(t));
    rt::fprint(f, "maximal standard deviation %g\n", t.sigma * std::sqrt(t.max_diag_c));
    rt::fprint(f, "minimal standard deviation %g\n", t.sigma * std::sqrt(t.min_diag_c));
    rt::fprint(f, "sigma %g\n", t.sigma);
    // One ordering serves the axis ratio, the sorted axis lengths and the choice of the longest
    // and shortest axis, so these parts of the report agree with each other.
    const std::vector<int> axes = descending_axes(t);
    rt::fprint(f, "axisratio %g\n", t.D[u(axes.front())] / t.D[u(axes.back())]);
    // xbestever holds more than coordinates: entries 0 to n - 1 are the point, entry n is its
    // function value and entry n + 1 is the evaluation count at which it was found.
    rt::fprint(f, "xbestever found after %.0f evaluations, function value %g\n", t.xbestever[u(n + 1)],
               t.xbestever[u(n)]);
    write_list(f, t.xbestever.data(), n);
    rt::fprint(f, "xbest (of last generation, function value %g)\n", best_of_generation(t));
    write_list(f, xbest_of(t).data(), n);
    rt::fprint(f, "xmean \n");
    write_list(f, t.xmean.data(), n);
    rt::fprint(f, "Standard deviation of coordinate axes (sigma*sqrt(diag(C)))\n");
    std::vector<double> v(u(n));
    for (int i = 0; i < n; ++i) v[u(i)] = t.sigma * std::sqrt(cov_at(t, i, i));
    write_list(f, v.data(), n);
    rt::fprint(f, "Main axis lengths of mutation ellipsoid (sigma*diag(D))\n");
    // v is reused as scratch space for each list. Here the lengths are taken through axes, so they
    // run from longest to shortest and not in the order of D.
    for (int i = 0; i < n; ++i) v[u(i)] = t.sigma * t.D[u(axes[u(i)])];
    write_list(f, v.data(), n);
    rt::fprint(f, "Longest axis (b_i where d_ii=max(diag(D))\n");
    for (int i = 0; i < n; ++i) v[u(i)] = B_at(t, i, axes.front());
    write_list(f, v.data(), n);
    rt::fprint(f, "Shortest axis (b_i where d_ii=max(diag(D))\n");
    for (int i = 0; i < n; ++i) v[u(i)] = B_at(t, i, axes.back());
    write_list(f, v.data(), n);
}

// How a key's output ends: a value gets a tab or newline after it, a block
// carries its own line ends, a final key ends the key text.
enum class KeyKind { value, block, final };

// compared is the number of leading characters of name that must match, so it must not exceed the
// length of name. write is a plain function pointer, so the lambdas in the table cannot capture
// anything.
struct OutputKey {
    const char* name;
    std::size_t compared;
    KeyKind kind;
    void (*write)(std::FILE*, cmaes_t&);
};

// The order of the entries matters because the first prefix match wins. "fewinfo" and
// "few(diag(D))" must stand before "few", and "stddevratio" before "stddev"; otherwise the shorter
// key would take their place. A new key that begins with an existing entry's compared text has to
// go above that entry.
const OutputKey kKeys[] = {
    {"axisratio", 9, KeyKind::value,
     [](std::FILE* f, cmaes_t& t) { rt::fprint(f, "%.2e", std::sqrt(t.max_ew / t.min_ew)); }},
    {"idxminSD", 8, KeyKind::value, [](std::FILE* f, cmaes_t& t) { write_index_of_sd(f, t, true); }},
    {"idxmaxSD", 8, KeyKind::value, [](std::FILE* f, cmaes_t& t) { write_index_of_sd(f, t, false); }},
    {"B", 1, KeyKind::block, [](std::FILE* f, cmaes_t& t) { write_eigenvectors(f, t); }},
    {"C", 1, KeyKind::block, [](std::FILE* f, cmaes_t& t) { write_covariance(f, t); }},
    {"clock", 4, KeyKind::value,
     [](std::FILE* f, cmaes_t& t) {
         // The totals are refreshed first, otherwise the two times would date from the last
         // update.
         timings_elapsed(t.eigen_timings);
         rt::fprint(f, "%.1f %.1f", t.eigen_timings.total, t.eigen_timings.section_total);
     }},
    {"stddevratio", 11, KeyKind::value,
     [](std::FILE* f, cmaes_t& t) { rt::fprint(f, "%g", std::sqrt(t.max_diag_c / t.min_diag_c)); }},
    {"coorstddev", 10, KeyKind::value, [](std::FILE* f, cmaes_t& t) { write_coordinate_sds(f, t); }},
    {"stddev", 6, KeyKind::value, [](std::FILE* f, cmaes_t& t) { write_coordinate_sds(f, t); }},
    {"diag(D)", 7, KeyKind::value, [](std::FILE* f, cmaes_t& t) { write_tabbed(f, t.D.data(), t.sp.N); }},
    {"dim", 3, KeyKind::value, [](std::FILE* f, cmaes_t& t) { rt::fprint(f, "%d", t.sp.N); }},
    {"eval", 4, KeyKind::value, [](std::FILE* f, cmaes_t& t) { rt::fprint(f, "%.0f", t.countevals); }},
    {"few(diag(D))", 12, KeyKind::final, [](std::FILE* f, cmaes_t& t) { write_few_of_d(f, t); }},
    {"fewinfo", 7, KeyKind::block,
     [](std::FILE* f, cmaes_t&) {
         rt::fprint(f, " Fevals  Function Value          Sigma   ");
         rt::fprint(f, "MaxCoorDev MinCoorDev AxisRatio   MinDii      Time in eig\n");
     }},
    {"few", 3, KeyKind::value, [](std::FILE* f, cmaes_t& t) { write_few(f, t); }},
    {"funval", 6, KeyKind::value, [](std::FILE* f, cmaes_t& t) { rt::fprint(f, "%.15e", best_of_generation(t)); }},
    {"fitness", 6, KeyKind::value, [](std::FILE* f, cmaes_t& t) { rt::fprint(f, "%.15e", best_of_generation(t)); }},
    {"fbestever", 9, KeyKind::value,
     [](std::FILE* f, cmaes_t& t) { rt::fprint(f, "%.15e", t.xbestever[u(t.sp.N)]); }},
    {"fmedian", 7, KeyKind::value,
     [](std::FILE* f, cmaes_t& t) { rt::fprint(f, "%.15e", t.fitness[u(t.index[u(t.sp.lambda / 2)])]); }},
    {"fworst", 6, KeyKind::value,
     [](std::FILE* f, cmaes_t& t) { rt::fprint(f, "%.15e", t.fitness[u(t.index[u(t.sp.lambda - 1)])]); }},
    {"arfunval", 8, KeyKind::value,
     [](std::FILE* f, cmaes_t& t) {
         // Going through index prints the values in rank order, best first, and not in the order
         // in which the members are stored.
         for (int i = 0; i < t.sp.lambda; ++i) rt::fprint(f, i == 0 ? "%.10e" : "\t%.10e", t.fitness[u(t.index[u(i)])]);
     }},
    {"arfitness", 8, KeyKind::value,
     [](std::FILE* f, cmaes_t& t) {
         for (int i = 0; i < t.sp.lambda; ++i) rt::fprint(f, i == 0 ? "%.10e" : "\t%.10e", t.fitness[u(t.index[u(i)])]);
     }},
    {"gen", 3, KeyKind::value, [](std::FILE* f, cmaes_t& t) { rt::fprint(f, "%.0f", t.gen); }},
    {"iter", 4, KeyKind::value, [](std::FILE* f, cmaes_t& t) { rt::fprint(f, "%.0f", t.gen); }},
    {"sigma", 5, KeyKind::value, [](std::FILE* f, cmaes_t& t) { rt::fprint(f, "%.4e", t.sigma); }},
    {"minSD", 5, KeyKind::value, [](std::FILE* f, cmaes_t& t) { rt::fprint(f, "%.4e", std::sqrt(t.min_diag_c)); }},
    {"maxSD", 5, KeyKind::value, [](std::FILE* f, cmaes_t& t) { rt::fprint(f, "%.4e", std::sqrt(t.max_diag_c)); }},
    {"mindii", 6, KeyKind::value, [](std::FILE* f, cmaes_t& t) { rt::fprint(f, "%.4e", std::sqrt(t.min_ew)); }},
    {"0", 1, KeyKind::value, [](std::FILE* f, cmaes_t&) { rt::fprint(f, "0"); }},
    {"lambda", 6, KeyKind::value, [](std::FILE* f, cmaes_t& t) { rt::fprint(f, "%d", t.sp.lambda); }},
    {"N", 1, KeyKind::value, [](std::FILE* f, cmaes_t& t) { rt::fprint(f, "%d", t.sp.N); }},
    {"resume", 6, KeyKind::block, [](std::FILE* f, cmaes_t& t) { write_resume(f, t); }},
    {"xbest", 5, KeyKind::value, [](std::FILE* f, cmaes_t& t) { write_tabbed(f, xbest_of(t).data(), t.sp.N); }},
    {"xmean", 5, KeyKind::value, [](std::FILE* f, cmaes_t& t) { write_tabbed(f, t.xmean.data(), t.sp.N); }},
    {"all", 3, KeyKind::block, [](std::FILE* f, cmaes_t& t) { write_all(f, t); }},
};

// text is the whole remaining key list, not a single key, so each entry looks only at its first
// compared characters. "eval+sigma" matches "eval" on four characters, and "funvalue" matches
// "funval" on six. A text shorter than compared cannot match. The result points into the static
// table, or is null if nothing matches.
const OutputKey* find_key(std::string_view text) {
    for (const OutputKey& k : kKeys) {
        if (text.substr(0, k.compared) == std::string_view(k.name, k.compared)) return &k;
    }
    return nullptr;
}

}  // namespace

// Works through the list one key at a time. For "eval+sigma" it writes the count and a tab, then
// sigma and a newline, so the values of one call share a line. An empty list counts as "few".
void WriteToFilePtr(cmaes_t& t, const std::string& keys, std::FILE* f) {
    std::string_view rest = keys.empty() ? std::string_view("few") : std::string_view(keys);
    while (!rest.empty()) {
        const OutputKey* key = find_key(rest);
        const std::size_t plus = rest.find('+');
        if (key == nullptr) {
            // An unknown key is logged together with everything after it, and the loop then goes
            // on with the next key.
            LogToErrorFile("cmaes_t:WriteToFilePtr(): unrecognized key '" + std::string(rest) + "'");
        } else {
            key->write(f, t);
            // Nothing after a final key is looked at: "few(diag(D))+eval" writes no evaluation
            // count. Its writer has already ended the line.
            if (key->kind == KeyKind::final) return;
            // The separator depends on whether another "+" follows. Blocks get none because they
            // write their own line ends.
            if (key->kind == KeyKind::value) rt::fprint(f, plus == std::string_view::npos ? "\n" : "\t");
        }
        if (plus == std::string_view::npos) return;
        rest = rest.substr(plus + 1);
    }
}

// A file that cannot be opened is logged and skipped, so a failed output does not stop the search.
// An empty name means "tmpcmaes.dat".
void cmaes_WriteToFile(cmaes_t& t, const std::string& keys, const std::string& filename, const char* mode) {
    const std::string name = filename.empty() ? "tmpcmaes.dat" : filename;
    FileHandle f = OpenFile(name, mode);
    if (!f) {
        LogToErrorFile("cmaes_WriteToFile(): could not open '" + name + "' with flag " + mode);
        return;
    }
    // Mode "w" only starts the file: it writes the key list, seed and time as a heading and no
    // state. The values are added by later calls with another mode, such as "a".
    if (std::strcmp(mode, "w") == 0) {
        rt::fprint(f.get(), "%% # %s (randomSeed=%u, %s)\n", keys.c_str(), t.sp.seed, TimeString().c_str());
        return;
    }
    // Files whose name begins with "outcmaesfit" get no values while the generation count is below
    // 1.
    if (name.rfind("outcmaesfit", 0) == 0 && t.gen < 1.0) return;
    WriteToFilePtr(t, keys, f.get());
}

void cmaes_AppendToFile(cmaes_t& t, const std::string& keys, const std::string& filename) {
    cmaes_WriteToFile(t, keys, filename, "a");
}

}  // namespace toolbox
