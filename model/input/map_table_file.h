// The mapping-table file and its stream sibling as a line source: the open
// file with its name and line count, the index-map list of the file head, the
// card search that positions a reader on a card, and the count lines. Used by
// every mapping-table and stream-table reader and by the inventories.
#pragma once

#include <cstddef>
#include <cstdio>
#include <list>
#include <string>

#include "model/core/file_handle.h"

namespace zorva {

// Longest lines of the file: table rows and the lines the card search passes
// over; the NUM_IDS line; column-header and keyword lines; the NUM_SED and
// NUM_CONTAM lines.
inline constexpr std::size_t mt_row_line_limit = 399;
inline constexpr std::size_t mt_count_line_limit = 255;
inline constexpr std::size_t mt_keyword_line_limit = 299;
inline constexpr std::size_t mt_short_line_limit = 49;
// Longest map name and index-map file name of an INDEX_MAP line.
inline constexpr std::size_t mt_map_name_limit = 39;
inline constexpr std::size_t mt_map_file_limit = 299;

// An open table file read line by line. A line over its limit is refused
// (message naming file and line, fatal code) and ends every further read.
struct table_file {
    file_handle fp;
    std::string name;
    int line_no = 0;
    bool refused = false;
    std::string table;  // card word of the rows being read, for messages

    bool is_open() const { return static_cast<bool>(fp); }
    // Back to the first line.
    void rewind();
};

// Opens `name` for reading through the file opener; an empty handle when it
// does not open.
table_file open_table_file(const std::string& name);

// The same, storing code 64 (reported) naming the file when it does not open.
table_file open_table_or_report(const std::string& name);

// Reads the next line (newline cut, placeholders replaced). False at the end
// of the file, or when the line is longer than `limit` (refused).
bool table_line(table_file& f, std::string& line, std::size_t limit);

// One INDEX_MAP (ST_INDEX_MAP) line of the file head.
struct index_map_entry {
    std::string name;  // rest of the line after the file name, as written
    std::string file;  // the index-map file name without quotes
};
// Newest line first.
using index_map_list = std::list<index_map_entry>;

// When the line begins with `prefix` (its first 8 characters), puts its entry
// at the head of the list and gives 1; else 0. A name or file name over its
// limit is refused (0, fatal code) naming the table file and line.
int read_index_map_line(const std::string& line, const char* prefix, index_map_list& list, table_file& f);
inline void free_index_map_list(index_map_list& list) { list.clear(); }

// The words and header of one table kind.
struct table_kind {
    const char* header;       // compared over header_length characters
    std::size_t header_length;
    const char* map_prefix;   // first 8 characters of an index-map line
    int map_line_code;        // card code of an index-map line
    int (*card_id)(const std::string& line);
};
extern const table_kind mapping_table_kind;
extern const table_kind stream_table_kind;

// Reads the header line and the index-map lines that follow it into `maps`;
// `line` holds the first line after them (`have` false when the file ends
// first). False with a wrong header or a refused line.
bool read_table_head(table_file& f, const table_kind& kind, index_map_list& maps, std::string& line, bool& have);
// The map name of a card line: from its second word to the end of the line.
std::string card_map_name(const std::string& line);
// The entry whose name equals `name` exactly; nullptr when none.
const index_map_entry* find_index_map(const index_map_list& maps, const std::string& name);

// Where the card search stopped: whether the file head was read, the card's
// line (its first word, its line number and map name) and the index map that
// name gives, when one does.
struct table_card {
    bool head_read = false;  // the header and the index-map lines after it
    bool line_found = false;
    int line_no = 0;
    std::string word;
    std::string map_name;
    bool map_known = false;
    std::string map_file;
};
// Positions the file just after the first line of `card` and tells what it
// names.
table_card locate_table_card(table_file& f, const table_kind& kind, int card);

// Positions the file just after the line of `card` and copies the file name
// of the index map the card names into `map_file` (emptied first). 1 when
// found; 0 without a file, with a wrong header, without the card or when its
// map name is not among the index-map lines of the file head. Card 15 of the
// mapping table (TIME_SERIES_INDEX) is found also when absent.
int find_table_card(table_file& f, const table_kind& kind, int card, std::string& map_file);
inline int find_map_table_card(table_file& f, int card, std::string& map_file) {
    return find_table_card(f, mapping_table_kind, card, map_file);
}

// From the first line: 1 when the card is there and the index map it names
// opens, 0 when the card is absent. A card whose map name no index-map line
// of the file head gives, or whose index map does not open, is refused
// (message naming the table file, the card, its line and the map name).
int table_card_usable(table_file& f, const table_kind& kind, int card);

// Positions the file just after the SEDIMENTS card line; 1 or 0.
int find_sediments_card(table_file& f);

// The count of the next line when it begins with `word` ("%s %d"), else 0;
// the line is consumed either way.
int read_count_line(table_file& f, const char* word, std::size_t limit);
// The count of a line that begins with `word`, else 0.
int count_of_line(const std::string& line, const char* word);
inline int read_num_ids(table_file& f) { return read_count_line(f, "NUM_IDS", mt_count_line_limit); }
inline int read_num_sed(table_file& f) { return read_count_line(f, "NUM_SED", mt_short_line_limit); }
inline int read_num_contam(table_file& f) { return read_count_line(f, "NUM_CONTAM", mt_short_line_limit); }

// Reads lines while they begin with a card word and consumes the first that
// does not (the column-header line); 1 when the file ended.
int skip_card_lines(table_file& f);

// Moves the first double-quoted part of `line` (quotes kept) into `part` and
// leaves in `line` the text from the next quote on. Without quotes: `part` is
// a lone quote and `line` empty.
void split_quoted(std::string& line, std::string& part);
// Removes every double quote.
void strip_all_quotes(std::string& text);

}  // namespace zorva
