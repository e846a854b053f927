// The precipitation file read as a stream of words that knows its line
// number, so that every message about the file can name the line. Used by the
// precipitation event reader.
#pragma once

#include <cstdio>
#include <string>

namespace zorva {

class precip_stream {
public:
    // `line` is the caller's line counter (1 at the top of the file), kept
    // between events.
    precip_stream(std::FILE* in, const std::string& file_name, int& line)
        : in_(in), name_(file_name), line_(line), word_line_(line) {}

    // Next white-space separated word; false at the end of the file.
    bool word(std::string& out);
    // The rest of the current line (after the last word read), without its
    // line break; false at the end of the file with nothing left.
    bool rest_of_line(std::string& out);

    // Line of the last word or line read, counted from 1.
    int line() const { return word_line_; }
    const std::string& name() const { return name_; }

private:
    std::FILE* in_;
    const std::string& name_;
    int& line_;      // line of the next character
    int word_line_;  // line of the last word
};

// Reads the next word of `s` whole as an integer or a decimal number.
// 1 when read, 0 when the word is not a number, -1 at the end of the file.
int stream_int(precip_stream& s, int& value, std::string& word);
int stream_double(precip_stream& s, double& value, std::string& word);

}  // namespace zorva
