// Line reading and the word routines that every text reader of the model is
// built from: one line at a time (with parameter replacement when it is on),
// then words, numbers and quoted names taken off the front of the line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace zorva {

// Longest piece of a line that read_line returns; a longer line comes back in
// several pieces.
inline constexpr std::size_t max_line_piece = 19999;
// Longest word that next_word hands back; a longer word is cut to this length
// and the rest of it is taken off the line with it.
inline constexpr std::size_t max_word_length = 255;

// Reads the next line (at most max_line_piece characters) into `line`, without
// its newline or a carriage return before the newline, and passes it through
// replace_in_line when replacement is on. 1 when a line was read, 0 at the end
// of the file or on a read error.
int read_line(std::string& line, std::FILE* in);

// Reads the next line whole, whatever its length, with the same end-of-line
// handling and replacement as read_line. 1 when a line was read, 0 at the end
// of the file or on a read error.
int read_whole_line(std::string& line, std::FILE* in);

// Takes the next word (separators blank, tab, comma, newline; a word in double
// quotes may hold separators and loses its quotes) off the front of `line`,
// with the separators after it. 1 when a word was taken, 0 when none is left
// (the line is then unchanged, except that an empty quoted word leaves blanks
// where its quotes were).
int next_word(std::string& word, std::string& line);

// Take the next word off the line (no quote handling) and read the decimal
// number at its start; a word that does not begin with a number gives 0 and
// still counts as read. 1 when a word was taken, 0 when none is left (value 0).
int next_double(std::string& line, double& value);
int next_int(std::string& line, int& value);

// Position of the first character of the second word (separators blank, tab,
// newline; a comma belongs to a word); the position of the last character when
// there is no second word, 0 for an empty line.
std::size_t second_word(const std::string& line);

// Removes one leading and one trailing double quote, each only where present.
void strip_quotes(std::string& text);

// Removes the first n characters (all of them when n exceeds the length).
// 0, or -1 for an empty text.
int remove_leading_chars(std::string& text, int n);

}  // namespace zorva
