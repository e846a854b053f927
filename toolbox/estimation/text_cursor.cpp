// Word and line reads over text in memory; see text_cursor.h.
#include "toolbox/estimation/text_cursor.h"

#include <algorithm>

namespace toolbox {

// A fixed set that does not depend on the locale and takes any char value, negative ones included.
bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool TextCursor::next_word(std::string& word) {
    while (pos_ < text_.size() && is_white(text_[pos_])) {
        if (text_[pos_] == '\n') ++line_;
        ++pos_;
    }
    word_line_ = line_;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !is_white(text_[pos_])) ++pos_;
    word.assign(text_, start, pos_ - start);
    return !word.empty();
}

// A carriage return before the line feed stays in the returned line. Afterwards word_line() gives
// the line of the new read position, not of the line returned.
std::string TextCursor::read_line() {
    const std::size_t end = text_.find('\n', pos_);
    std::string line;
    if (end == std::string::npos) {
        line.assign(text_, pos_, std::string::npos);
        pos_ = text_.size();
    } else {
        line.assign(text_, pos_, end - pos_);
        pos_ = end + 1;
        ++line_;
    }
    word_line_ = line_;
    return line;
}

std::string_view TextCursor::rest_of_line() const {
    const std::string_view all(text_);
    // find returns npos, the largest size, when no line feed follows, so the minimum is then the
    // end of the text.
    const std::size_t end = std::min(all.find('\n', pos_), all.size());
    return all.substr(pos_, end - pos_);
}

bool TextCursor::at_end() const {
    // An empty range counts as all white, so a fully read or empty text is at its end.
    return std::all_of(text_.begin() + static_cast<std::ptrdiff_t>(pos_), text_.end(), is_white);
}

}  // namespace toolbox
