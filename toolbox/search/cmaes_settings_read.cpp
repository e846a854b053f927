// Reading "initials.par" and assembling the settings in use; see
// cmaes_settings.h.
#include "toolbox/search/cmaes_settings.h"

#include <cmath>

#include "common/print_format.h"
#include "toolbox/estimation/file_bytes.h"
#include "toolbox/search/cmaes_log.h"
#include "toolbox/search/key_scan.h"

namespace toolbox {
namespace {

// Applies one scalar key's value to its member.
using ScalarSetter = void (*)(readpara_t&, const ScanField&);

struct ScalarKey {
    const char* pattern;
    ScalarSetter set;
};

// The width in the key's pattern is what marks a word as too long; the limit passed here appears
// only in the message, so the two have to agree.
void refuse_long_word(const ScanField& f, const char* key, std::size_t limit) {
    if (!f.too_long) return;
    FatalError(rt::format("readpara_ReadFromFile(): the value '%s' of key '%s' is longer than %d characters",
                          f.word.c_str(), key, static_cast<int>(limit)));
}

// Each setter must read the field its conversion fills: integer for %d, number for %lg, word for
// %s. A key that is the start of a longer one stays distinct because its value fails to convert: "
// stopTolFun %lg" on a stopTolFunHist line meets "Hist" where a number is needed. Values of the
// fac* keys are multipliers that readpara_FillDefaults applies later.
const ScalarKey kScalarKeys[] = {
    {" N %d", [](readpara_t& s, const ScanField& f) { s.N = static_cast<int>(f.integer); }},
    {" seed %d", [](readpara_t& s, const ScanField& f) { s.seed = static_cast<unsigned>(f.integer); }},
    {" stopMaxFunEvals %lg", [](readpara_t& s, const ScanField& f) { s.stopMaxFunEvals = f.number; }},
    {" stopMaxIter %lg", [](readpara_t& s, const ScanField& f) { s.stopMaxIter = f.number; }},
    {" stopFitness %lg",
     [](readpara_t& s, const ScanField& f) {
         s.stopFitness = f.number;
         // The stop test looks at stopFitness only when this flag is 1, so the value alone would
         // have no effect.
         s.stopFitnessGiven = 1;
     }},
    {" stopTolFun %lg", [](readpara_t& s, const ScanField& f) { s.stopTolFun = f.number; }},
    {" stopTolFunHist %lg", [](readpara_t& s, const ScanField& f) { s.stopTolFunHist = f.number; }},
    {" stopTolX %lg", [](readpara_t& s, const ScanField& f) { s.stopTolX = f.number; }},
    {" stopTolUpXFactor %lg", [](readpara_t& s, const ScanField& f) { s.stopTolUpXFactor = f.number; }},
    {" lambda %d", [](readpara_t& s, const ScanField& f) { s.lambda = static_cast<int>(f.integer); }},
    {" mu %d", [](readpara_t& s, const ScanField& f) { s.mu = static_cast<int>(f.integer); }},
    {" weights %5s",
     [](readpara_t& s, const ScanField& f) {
         refuse_long_word(f, "weights", weights_word_limit);
         s.weigkey = f.word;
     }},
    {" fac*cs %lg", [](readpara_t& s, const ScanField& f) { s.cs = f.number; }},
    {" fac*damps %lg", [](readpara_t& s, const ScanField& f) { s.damps = f.number; }},
    {" ccumcov %lg", [](readpara_t& s, const ScanField& f) { s.ccumcov = f.number; }},
    {" mucov %lg", [](readpara_t& s, const ScanField& f) { s.mucov = f.number; }},
    {" fac*ccov %lg", [](readpara_t& s, const ScanField& f) { s.ccov = f.number; }},
    {" updatecov %lg", [](readpara_t& s, const ScanField& f) { s.updatecov = f.number; }},
    {" maxTimeFractionForEigendecompostion %lg",
     [](readpara_t& s, const ScanField& f) { s.maxTimeFractionForEigendecompostion = f.number; }},
    {" resume %59s",
     [](readpara_t& s, const ScanField& f) {
         refuse_long_word(f, "resume", resume_name_limit);
         s.resume = f.word;
     }},
    {" fac*maxFunEvals %lg", [](readpara_t& s, const ScanField& f) { s.facMaxFunEvals = f.number; }},
    {" fac*updatecov %lg", [](readpara_t& s, const ScanField& f) { s.facUpdatecov = f.number; }},
};

// The %d in the pattern is the number of values that follow on later lines, not a value itself.
struct VectorKey {
    const char* pattern;
    std::vector<double> readpara_t::*member;
};

const VectorKey kVectorKeys[] = {
    {" typicalX %d", &readpara_t::typicalX},
    {" initialX %d", &readpara_t::initialX},
    {" initialStandardDeviations %d", &readpara_t::initialStandardDeviations},
    {" diffMinChange %d", &readpara_t::diffMinChange},
};

// Reads `count` numbers from the lines after `line` (across lines).
bool read_numbers(const std::vector<std::string>& lines, std::size_t line, int count, std::vector<double>& out) {
    out.clear();
    std::vector<ScanField> fields;
    // Blank lines are passed over, but a comment line is not: its first word fails to convert and
    // the whole read fails.
    for (std::size_t l = line + 1; l < lines.size() && static_cast<int>(out.size()) < count; ++l) {
        std::string_view rest = lines[l];
        while (static_cast<int>(out.size()) < count) {
            const std::size_t start = rest.find_first_not_of(" \t\r\f\v");
            if (start == std::string_view::npos) break;
            if (ScanPattern(rest, " %lf", fields) != 1) return false;
            out.push_back(fields[0].number);
            // Moves past the whole blank-delimited word, so one word supplies at most one number.
            const std::size_t end = rest.find_first_of(" \t\r\f\v", start);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        }
    }
    return static_cast<int>(out.size()) == count;
}

// The loop does not stop at the first match, so the last block of a repeated vector key wins,
// whereas for scalar keys the first matching line wins.
void read_vector_key(readpara_t& sp, const std::vector<std::string>& lines, const VectorKey& key,
                     const std::string& filename) {
    std::vector<ScanField> fields;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (IsCommentLine(lines[l]) || ScanPattern(lines[l], key.pattern, fields) != 1) continue;
        // A zero or negative count is ignored and leaves the member as it was.
        if (fields[0].integer <= 0) continue;
        // N is still the dimension from the file or the caller here, not yet the one from the
        // control record. A count of 3 with N = 10 reads three numbers, which cycle_to later
        // repeats; a count above N leaves the surplus unread.
        const int count = static_cast<int>(std::min<long>(fields[0].integer, sp.N));
        std::vector<double>& values = sp.*key.member;
        if (!read_numbers(lines, l, count, values)) {
            LogToErrorFile("readpara_ReadFromFile " + filename + ": ");
            FatalError(std::string("'") + key.pattern + "' not enough values found.\n" +
                       "   Remove all comments between numbers.");
        }
    }
}

// A vector of given values repeated cyclically to n entries (empty stays empty).
void cycle_to(std::vector<double>& v, int n) {
    if (v.empty()) return;
    const std::size_t given = v.size();
    std::vector<double> out(static_cast<std::size_t>(n));
    // {1, 2} with n = 5 becomes 1, 2, 1, 2, 1. A vector longer than n is cut to its first n
    // entries.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = v[i % given];
    v.swap(out);
}

// The start point is taken from the first source present: initialX, then xstart, then typicalX,
// then 0.5 throughout. Vectors already in sp must have been cycled to N, because only the caller's
// vectors are adjusted here.
void fill_start_point(readpara_t& sp, const std::vector<double>* xstart, const std::vector<double>* sigma) {
    const auto n = static_cast<std::size_t>(sp.N);
    // The warnings have to come before the filling below, which would make the empty vectors look
    // as if they had been given.
    if (sp.initialX.empty() && xstart == nullptr && sp.typicalX.empty()) {
        LogToErrorFile("Warning: initialX undefined. typicalX = 0.5...0.5 used.");
        rt::print("\nWarning: initialX undefined. typicalX = 0.5...0.5 used.\n");
    }
    if (sp.initialStandardDeviations.empty() && sigma == nullptr) {
        LogToErrorFile("Warning: initialStandardDeviations undefined. 0.3...0.3 used.");
        rt::print("\nWarning: initialStandardDeviations. 0.3...0.3 used.\n");
    }
    if (sp.initialX.empty()) {
        if (xstart != nullptr) {
            sp.initialX = *xstart;
            cycle_to(sp.initialX, sp.N);
        } else {
            // Set for a start copied from typicalX as well as for the 0.5 vector, since neither is
            // an explicit start point.
            sp.start_made_up = 1;
            sp.initialX = sp.typicalX.empty() ? std::vector<double>(n, 0.5) : sp.typicalX;
        }
    }
    if (sp.initialStandardDeviations.empty()) {
        sp.initialStandardDeviations = sigma != nullptr ? *sigma : std::vector<double>(n, 0.3);
        cycle_to(sp.initialStandardDeviations, sp.N);
    }
}

}  // namespace

// A file that cannot be opened is only logged, and sp keeps the values it came with.
void readpara_ReadFromFile(readpara_t& sp, const std::string& filename) {
    std::string text;
    if (!ReadWholeFile(filename, text)) {
        LogToErrorFile("cmaes_ReadFromFile(): could not open '" + filename + "'");
        return;
    }
    const std::vector<std::string> lines = SplitLines(text);
    std::vector<ScanField> fields;
    // Keys form the outer loop, so values are applied in table order whatever their order in the
    // file, and each key takes the first line that converts.
    for (const ScalarKey& key : kScalarKeys) {
        for (const std::string& line : lines) {
            if (IsCommentLine(line) || ScanPattern(line, key.pattern, fields) != 1) continue;
            key.set(sp, fields[0]);
            break;
        }
    }
    // Checked between the two kinds of key because the vector counts are capped at N.
    if (sp.N <= 0) FatalError("readpara_ReadFromFile(): No valid dimension N");
    for (const VectorKey& key : kVectorKeys) read_vector_key(sp, lines, key, filename);
}

// Starts from fresh defaults, overlays the file, imposes the control record's dimension and then
// derives the rest. The name "non" neither reads nor saves, "writeonly" saves without reading, and
// any other name does both.
void readpara_readpara_t(readpara_t& sp, int N, unsigned seed, const std::vector<double>* xstart,
                         const std::vector<double>* sigma, int lambda, const std::string& filename,
                         const ControlRecord& record) {
    sp = readpara_t{};
    sp.N = N;
    sp.seed = seed;
    sp.lambda = lambda;
    if (filename != "non" && filename != "writeonly") readpara_ReadFromFile(sp, filename);
    // Falls back to the caller's dimension. The value is provisional, as NADJ replaces it below.
    if (sp.N < 1) {
        sp.N = N;
        if (N == 0) {
            FatalError("readpara_readpara_t(): problem dimension N undefined.\n  (no default value available).");
        }
    }
    // The toolbox's values are imposed before anything is derived from N,
    // lambda and mu, so that every vector, the weights and the learning rates
    // have the lengths and values of the search that is run.
    if (record.NADJ < 1) FatalError("readpara_readpara_t(): the control file has no adjustable parameter.");
    // From here on, N, lambda, mu and the two function tolerances from the file or the arguments
    // no longer count.
    sp.N = record.NADJ;
    // The cast drops the fraction: N = 10 gives 4 + 6.9, so lambda = 10 and mu = 5. The smallest
    // case, N = 1, gives lambda = 4 and mu = 2, so mu never reaches 0.
    sp.lambda = static_cast<int>(4.0 + 3.0 * std::log(static_cast<double>(sp.N)));
    sp.mu = static_cast<int>(sp.lambda * 0.5);
    sp.stopTolFun = 0.0001;
    sp.stopTolFunHist = 0.00001;
    // The vectors may have been read for a different N. They are resized before fill_start_point,
    // which copies typicalX without changing its length.
    cycle_to(sp.typicalX, sp.N);
    cycle_to(sp.initialX, sp.N);
    cycle_to(sp.initialStandardDeviations, sp.N);
    cycle_to(sp.diffMinChange, sp.N);
    fill_start_point(sp, xstart, sigma);
    readpara_FillDefaults(sp);
    // Saved last, so the record holds the derived values and not the factors read from the file.
    if (filename != "non") readpara_SaveActual(sp, cmaes_actual_settings_file, filename);
}

}  // namespace toolbox
