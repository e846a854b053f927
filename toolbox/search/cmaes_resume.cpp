// Resuming the engine's distribution (mean, evolution paths, step size and
// covariance) from the last resume section of a file written with the
// "resume" output key.
#include <cctype>

#include "common/number_read.h"
#include "toolbox/estimation/file_bytes.h"
#include "toolbox/search/cmaes.h"
#include "toolbox/search/cmaes_log.h"

namespace toolbox {
namespace {

// Restores a saved search distribution by treating the file as a plain sequence of words. The file
// is split at white space, the last "resume" followed by an integer is located, and a
// SectionReader moves forward from there through the headings and their numbers. The headings must
// appear in the order in which write_resume puts them. A file that cannot be opened is only logged
// and leaves the state as it was, while faulty content ends the program.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
        const std::size_t start = i;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) == 0) ++i;
        if (i > start) words.emplace_back(text, start, i - start);
    }
    return words;
}

// Reads the resume sections' words from `at` on.
class SectionReader {
public:
    // Keeps a reference to the word list, so the list must outlive the reader.
    SectionReader(const std::vector<std::string>& words, std::size_t at) : words_(words), at_(at) {}

    // Moves past the next occurrence of the phrase (words in sequence).
    bool find(std::initializer_list<const char*> phrase) {
        // Each position is tried as the start of the phrase, and words must match exactly. On
        // success the reader stands just behind the phrase, ready for numbers; on failure it has
        // reached the end.
        for (; at_ < words_.size(); ++at_) {
            std::size_t k = 0;
            for (const char* w : phrase) {
                if (at_ + k >= words_.size() || words_[at_ + k] != w) break;
                ++k;
            }
            if (k == phrase.size()) {
                at_ += k;
                return true;
            }
        }
        return false;
    }

    // Reads `count` numbers in a row.
    bool numbers(std::size_t count, std::vector<double>& out) {
        out.clear();
        double v = 0.0;
        // Stops at the first word that is not a number, so a short list is noticed, while numbers
        // beyond count are left unread.
        while (out.size() < count && at_ < words_.size() && rt::parse_decimal(words_[at_], v)) {
            out.push_back(v);
            ++at_;
        }
        return out.size() == count;
    }

private:
    const std::vector<std::string>& words_;
    std::size_t at_;
};

void read_vector(SectionReader& r, std::initializer_list<const char*> phrase, const char* name, const char* short_name,
                 std::size_t n, std::vector<double>& target) {
    if (!r.find(phrase)) FatalError(std::string("cmaes_resume_distribution(): '") + name + "' not found");
    std::vector<double> values;
    if (!r.numbers(n, values)) {
        FatalError(std::string("cmaes_resume_distribution(): ") + short_name + ": dimensions differ");
    }
    // The target changes only after the full count has been read.
    target = values;
}

}  // namespace

void cmaes_resume_distribution(cmaes_t& t, const std::string& filename) {
    std::string text;
    if (!ReadWholeFile(filename, text)) {
        LogToErrorFile("cmaes_resume_distribution(): could not open '" + filename + "'");
        return;
    }
    const std::vector<std::string> words = words_of(text);
    // words.size() serves as the mark for "no section found", since no real match can have that
    // index.
    std::size_t last = words.size();
    long dimension = 0;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        long n = 0;
        // The integer test skips other uses of the word, such as a heading line where "resume" is
        // followed by "(randomSeed=...". Later matches replace earlier ones, so the newest
        // appended section is used.
        if (words[i] == "resume" && rt::parse_integer(words[i + 1], n)) {
            last = i;
            dimension = n;
        }
    }
    if (last == words.size()) FatalError("cmaes_resume_distribution(): Unexpected error, bug");
    const int n = t.sp.N;
    if (dimension != n) FatalError("cmaes_resume_distribution(): Dimension numbers do not match");
    // Skips the word "resume" and the dimension after it.
    SectionReader r(words, last + 2);
    const auto nn = static_cast<std::size_t>(n);
    read_vector(r, {"xmean"}, "xmean", "xmean", nn, t.xmean);
    read_vector(r, {"path", "for", "sigma"}, "path for sigma", "ps", nn, t.path_sigma);
    read_vector(r, {"path", "for", "C"}, "path for C", "pc", nn, t.path_c);
    std::vector<double> sigma;
    // This must come after both paths: the single word "sigma" also occurs in "path for sigma",
    // and a search started earlier would stop there.
    read_vector(r, {"sigma"}, "sigma", "sigma", 1, sigma);
    t.sigma = sigma[0];
    std::vector<double> lower;
    // A symmetric matrix is stored as its lower triangle, so n = 3 needs 3 x 4 / 2 = 6 numbers, in
    // the order (0,0), (1,0), (1,1), (2,0), (2,1), (2,2).
    read_vector(r, {"covariance", "matrix"}, "covariance matrix", "C", nn * (nn + 1) / 2, lower);
    std::size_t k = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) cov_at(t, i, j) = lower[k++];
    // The extremes and the eigensystem are derived from the covariance and still belong to the old
    // matrix, so both are renewed after the new one is in place. The flag is cleared before the
    // update to mark the old eigensystem as out of date.
    cmaes_DiagonalExtremes(t);
    t.flg_eigensys_uptodate = 0;
    t.flg_resume_done = 1;
    cmaes_UpdateEigensystem(t, true);
}

}  // namespace toolbox
