// Word reading for the post-processor's two input files: words are separated
// by blanks, tabs and line ends, as formatted input separates them.
#include "postproc/word_reader.h"

namespace postproc {

namespace {

bool is_separator(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

bool WordReader::next(std::string& word, long& line, std::size_t limit) {
    word.clear();
    std::streambuf* buf = in_.rdbuf();
    int c = buf->sgetc();
    while (c != std::char_traits<char>::eof() && is_separator(c)) {
        if (c == '\n') ++line_;
        c = buf->snextc();
    }
    if (c == std::char_traits<char>::eof()) return false;
    line = line_;
    while (c != std::char_traits<char>::eof() && !is_separator(c)) {
        if (word.size() <= limit) word.push_back(static_cast<char>(c));
        c = buf->snextc();
    }
    return true;
}

}  // namespace postproc
