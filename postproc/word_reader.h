// Reads white-space separated words from a text stream, keeping the line
// number; used by the post-processor for the hydrograph and the dates file.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace postproc {

class WordReader {
public:
    explicit WordReader(std::istream& in) : in_(in) {}

    // Reads the next word into `word` (at most limit + 1 characters are kept, so
    // a longer word shows as longer than `limit`) and the line it starts on into
    // `line`. Returns false when the stream holds no further word.
    bool next(std::string& word, long& line, std::size_t limit);

private:
    std::istream& in_;
    long line_ = 1;
};

}  // namespace postproc
