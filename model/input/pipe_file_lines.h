// The lines of a pipe-network input file split into words, with number
// reading that refuses a malformed value naming the file and its line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace zorva {

struct pipe_file_line {
    int number = 0;  // 1-based line number in the file
    std::vector<std::string> words;
};

struct pipe_file_lines {
    std::string name;
    std::vector<pipe_file_line> lines;

    // Reads the whole file (with parameter replacement when it is on).
    static pipe_file_lines load(std::FILE* in, const std::string& name);

    // Word w of line i as an integer within [lo, hi] or as a decimal; a
    // missing or malformed word, or one out of range, refuses the input.
    bool int_at(std::size_t i, std::size_t w, int& value, int lo, int hi, const char* what) const;
    bool real_at(std::size_t i, std::size_t w, double& value) const;
    // Stops the run with `what`, naming the file and line i. Always false.
    bool refuse(std::size_t i, const char* what) const;
};

// Lower-cased copy of a word.
std::string lower_word(const std::string& word);

}  // namespace zorva
