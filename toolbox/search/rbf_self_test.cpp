// Mode "rbf": the surrogate's self-test. It reads a seed, draws 100 centres
// of two coordinates, writes them to "centers.txt" and fits the surrogate to
// sin(x) sin(y) at them; see cmaes_driver.h.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/print_format.h"
#include "toolbox/estimation/file_bytes.h"
#include "common/uniform_deviate.h"
#include "toolbox/search/cmaes_driver.h"
#include "toolbox/search/rbf_surrogate.h"

namespace toolbox {
namespace {

// Checks the surrogate's fit on points drawn from a seed. RbfTest passes stdin to RbfSelfTest,
// which fills X with the centres and y with the function values there and hands both to RbfFit. A
// refused coordinate count, output file or seed returns 1 before a centre is drawn; otherwise the
// result is the fit's own flag, and the coefficients are dropped.
constexpr int kCentres = 100;
constexpr int kCapacity = 1000;

double RbfTestFunction(double x, double y) { return std::sin(x) * std::sin(y); }

// An unsigned 32-bit number from the first line of `in`; false when the line
// holds anything else.
bool read_seed(std::FILE* in, std::uint32_t& seed) {
    std::string line;
    for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) line += static_cast<char>(c);
    // Blanks and a carriage return around the number are dropped, so " 42\r" reads as 42; a blank
    // line or empty input is refused.
    const std::size_t first = line.find_first_not_of(" \t\r");
    const std::size_t last = line.find_last_not_of(" \t\r");
    if (first == std::string::npos) return false;
    const std::string word = line.substr(first, last - first + 1);
    std::uint64_t value = 0;
    for (char ch : word) {
        if (std::isdigit(static_cast<unsigned char>(ch)) == 0) return false;
        value = value * 10 + static_cast<std::uint64_t>(ch - '0');
        // Testing after each digit keeps value below 2^32 before the next multiplication by ten,
        // so the 64-bit sum cannot wrap however long the word is.
        if (value > 4294967295ull) return false;
    }
    seed = static_cast<std::uint32_t>(value);
    return true;
}

}  // namespace

ErrorFlag RbfSelfTest(ControlRecord& r, std::FILE* in) {
    if (r.NADJ != 2) {
        rt::print("\nThe rbf self-test draws centres of two coordinates: the control file must have exactly 2 "
                  "adjustable parameters (it has %d).\n",
                  r.NADJ);
        return 1;
    }
    DoubleMatrix X = double_matrix(1, kCapacity, 1, r.NADJ + 1);
    DoubleVector y = dvector(1, kCapacity);
    DoubleVector c = dvector(1, r.NADJ + kCapacity + 1);
    FileHandle centres = OpenFile("centers.txt", "w");
    if (!centres) {
        rt::print("\nCannot open output file centers.txt\n");
        return 1;
    }
    rt::print("\n\nEnter a randomly generated unsigned long (0 to 4,294,967,295): ");
    std::fflush(stdout);
    std::uint32_t a = 0;
    if (!read_seed(in, a)) {
        rt::print("\nThe seed must be a whole number from 0 to 4294967295.\n");
        return 1;
    }
    for (int i = 1; i <= kCentres; ++i) {
        for (int j = 1; j <= 2; ++j) {
            // Unsigned arithmetic wraps modulo 2^32, and a carries on from draw to draw: a seed of
            // 1 first becomes 1664525 + 1013904223 = 1015568748.
            a = a * 1664525u + 1013904223u;
            // Half of a, negated, fits an int for every a: the largest gives -2147483647.5, cut to
            // -2147483647.
            int seed = static_cast<int>(-0.5 * a);
            X[i][j] = uniform_deviate(seed);
        }
        rt::fprint(centres.get(), "%lf\t%lf\n", X[i][1], X[i][2]);
        y[i] = RbfTestFunction(X[i][1], X[i][2]);
    }
    centres.reset();
    return RbfFit(X, y, c, kCentres, r);
}

ErrorFlag RbfTest(int, char**, ControlRecord& r) { return RbfSelfTest(r, stdin); }

}  // namespace toolbox
