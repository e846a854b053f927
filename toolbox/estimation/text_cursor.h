// A read position in a text held in memory, with the word and line reads of
// the control-file reader (words split at white space, lines at line feeds).
// Used by ReadControlFile, its section readers and the restart reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace toolbox {

class TextCursor {
public:
    explicit TextCursor(std::string text) : text_(std::move(text)) {}

    // Skips white space and takes the following run of non-blank characters.
    // Returns false (word empty) when only white space is left.
    bool next_word(std::string& word);
    // Reads up to and including the next line feed (or to the end); the line
    // is returned without its line feed.
    std::string read_line();
    void skip_line() { (void)read_line(); }
    // The rest of the current line, without moving.
    std::string_view rest_of_line() const;
    // True when nothing but white space is left.
    bool at_end() const;
    // The most words the rest of the text can still hold.
    std::size_t words_left_at_most() const { return (text_.size() - pos_ + 1) / 2; }
    // Line number (from 1) of the last word read, or of the read position
    // before any word.
    int word_line() const { return word_line_; }

private:
    std::string text_;
    std::size_t pos_ = 0;
    int line_ = 1;       // line of pos_
    int word_line_ = 1;  // line of the last word read
};

bool is_white(char c);

}  // namespace toolbox
