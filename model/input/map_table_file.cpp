// Line source, index-map list, card search and count lines of the
// mapping-table and stream mapping-table files (see map_table_file.h).
#include "model/input/map_table_file.h"

#include <climits>
#include <cstring>
#include <string_view>

#include "common/number_read.h"
#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/line_reader.h"
#include "model/input/map_table.h"
#include "model/input/stream_map.h"

namespace zorva {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }

// Only the first n characters count, so further text on the line plays no part; a line shorter
// than n does not match.
bool begins_with(const std::string& line, const char* word, std::size_t n) {
    return line.compare(0, n, word, n) == 0 && line.size() >= n;
}

bool refuse_long(table_file& f, const char* what, std::size_t limit) {
    refuse_input("Error: the %s on line %d of table file %s is longer than %zu characters.\n", what, f.line_no,
                 f.name.c_str(), limit);
    // Makes each later table_line call on this file return false, so no reader goes on past the
    // bad line.
    f.refused = true;
    return false;
}

}  // namespace

// 22 is the full length of the header word, so more text after it on the header line is accepted;
// 38 is the code map_table_card_id gives an INDEX_MAP line. find_table_card compares the address
// of this object, so a copy of it would lose the special rule for TIME_SERIES_INDEX.
const table_kind mapping_table_kind = {"ZORVA_INDEX_MAP_TABLES", 22, "INDEX_MA", 38, map_table_card_id};
const table_kind stream_table_kind = {"ZORVA_STREAM_INDEX_MAP_TABLES", 29, "ST_INDEX", 38, st_table_card_id};

// Leaves `refused` set: going back does not make a file with an overlong line readable again.
void table_file::rewind() {
    if (fp) std::rewind(fp.get());
    line_no = 0;
}

table_file open_table_file(const std::string& name) {
    table_file f;
    f.name = name;
    std::string opened = name;
    f.fp = open_file(opened, "r");
    return f;
}

table_file open_table_or_report(const std::string& name) {
    table_file f = open_table_file(name);
    if (!f.is_open()) stop_run(error_code::map_table_not_opened, {}, name);
    return f;
}

bool table_line(table_file& f, std::string& line, std::size_t limit) {
    if (f.refused || !f.fp || !read_line(line, f.fp.get())) return false;
    // Counted before the length test so that the message names the overlong line itself. With
    // limit 399, a line of 399 characters passes and one of 400 is refused.
    ++f.line_no;
    if (line.size() > limit) return refuse_long(f, "line", limit);
    return true;
}

// Walks one position through the line: past the first word, over the file name, then to the map
// name. INDEX_MAP "soil.idx" "Soil A" gives the file soil.idx without quotes and the name "Soil A"
// with them.
int read_index_map_line(const std::string& line, const char* prefix, index_map_list& list, table_file& f) {
    if (!begins_with(line, prefix, 8)) return 0;
    std::size_t pos = 0;
    while (pos < line.size() && !is_separator(line[pos])) ++pos;
    while (pos < line.size() && is_separator(line[pos])) ++pos;
    index_map_entry entry;
    if (pos < line.size() && line[pos] == '"') {
        const std::size_t close = line.find('"', pos + 1);
        // A quoted file name may hold blanks and commas. Without a closing quote it runs to the
        // end of the line and the map name comes out empty.
        const std::size_t end = close == std::string::npos ? line.size() : close;
        entry.file = line.substr(pos + 1, end - pos - 1);
        pos = close == std::string::npos ? end : close + 1;
    } else {
        const std::size_t start = pos;
        while (pos < line.size() && !is_separator(line[pos])) ++pos;
        entry.file = line.substr(start, pos - start);
    }
    while (pos < line.size() && is_separator(line[pos])) ++pos;
    entry.name = line.substr(pos);
    if (entry.file.size() > mt_map_file_limit) return refuse_long(f, "index-map file name", mt_map_file_limit);
    if (entry.name.size() > mt_map_name_limit) return refuse_long(f, "index-map name", mt_map_name_limit);
    // Added only after both length tests. As the newest entry stands first, find_index_map gives
    // the later of two lines with the same name.
    list.push_front(std::move(entry));
    return 1;
}

bool read_table_head(table_file& f, const table_kind& kind, index_map_list& maps, std::string& line, bool& have) {
    maps.clear();
    have = false;
    if (!f.is_open()) return false;
    // An empty file, a wrong header and an overlong line all give false here; callers tell the
    // last one apart by `refused` or the fatal code.
    if (!table_line(f, line, mt_row_line_limit) || !begins_with(line, kind.header, kind.header_length)) return false;
    have = table_line(f, line, mt_row_line_limit);
    while (have && kind.card_id(line) == kind.map_line_code) {
        if (!read_index_map_line(line, kind.map_prefix, maps, f)) return false;
        have = table_line(f, line, mt_row_line_limit);
    }
    if (!have) line.clear();
    // `have` is false both at the end of the file and after a refused line, so it cannot decide
    // the result: a file that simply ends after its index-map lines still has a complete head.
    return !f.refused;
}

// Commas do not separate here, and quotes and trailing blanks stay, because find_index_map
// compares the whole text. A card line of one word gives an empty name.
std::string card_map_name(const std::string& line) {
    std::size_t pos = 0;
    while (pos < line.size() && !is_blank(line[pos])) ++pos;
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    return line.substr(pos);
}

const index_map_entry* find_index_map(const index_map_list& maps, const std::string& name) {
    for (const index_map_entry& e : maps)
        if (e.name == name) return &e;
    return nullptr;
}

table_card locate_table_card(table_file& f, const table_kind& kind, int card) {
    table_card found;
    index_map_list maps;
    std::string line;
    bool have = false;
    if (!read_table_head(f, kind, maps, line, have)) return found;
    found.head_read = true;
    while (have && kind.card_id(line) != card) have = table_line(f, line, mt_row_line_limit);
    if (!have) return found;
    found.line_found = true;
    found.line_no = f.line_no;
    found.word = line.substr(0, line.find_first_of(" \t"));
    found.map_name = card_map_name(line);
    const index_map_entry* e = find_index_map(maps, found.map_name);
    found.map_known = e != nullptr;
    // Copied, since the entry belongs to the local list and is gone on return.
    if (e) found.map_file = e->file;
    return found;
}

int find_table_card(table_file& f, const table_kind& kind, int card, std::string& map_file) {
    map_file.clear();
    const table_card found = locate_table_card(f, kind, card);
    if (!found.head_read) return 0;
    // When this card is absent the search has run to the end of the file, so the caller's next
    // read_num_ids gives 0 and the table counts as empty.
    if (&kind == &mapping_table_kind && card == mt_card_time_series_index) return f.refused ? 0 : 1;
    if (!found.map_known) return 0;
    map_file = found.map_file;
    return 1;
}

int table_card_usable(table_file& f, const table_kind& kind, int card) {
    // Each check starts from the first line, so cards can be checked in an order other than that
    // of the file.
    f.rewind();
    table_card found = locate_table_card(f, kind, card);
    if (!found.line_found) return 0;
    if (!found.map_known) {
        refuse_input("Error: the %s card on line %d of table file %s names the index map \"%s\", but no index-map "
                     "line right after the file's header has that name.\n",
                     found.word.c_str(), found.line_no, f.name.c_str(), found.map_name.c_str());
        return 0;
    }
    // Opened only as a test; the handle is not kept.
    if (!open_file(found.map_file, "r")) {
        refuse_input("Error: the index map \"%s\" of the %s card on line %d of table file %s does not open: %s\n",
                     found.map_name.c_str(), found.word.c_str(), found.line_no, f.name.c_str(),
                     found.map_file.c_str());
        return 0;
    }
    return 1;
}

// Does not rewind, so the file must stand at its first line. The card's map name is not looked at.
int find_sediments_card(table_file& f) {
    if (!f.is_open()) return 0;
    std::string line;
    const table_kind& k = mapping_table_kind;
    if (!table_line(f, line, mt_row_line_limit) || !begins_with(line, k.header, k.header_length)) return 0;
    while (table_line(f, line, mt_row_line_limit)) {
        if (map_table_card_id(line) == mt_card_sediments) return 1;
    }
    return 0;
}

int count_of_line(const std::string& line, const char* word) {
    if (!begins_with(line, word, std::strlen(word))) return 0;
    std::size_t pos = 0;
    while (pos < line.size() && std::strchr(" \t\n\v\f\r", line[pos]) == nullptr) ++pos;
    long n = 0;
    std::size_t used = 0;
    // A number that does not read or does not fit an int gives 0, the same as a written zero. A
    // negative count passes, so callers must test for it.
    if (!rt::read_integer(std::string_view(line).substr(pos), n, used) || n < INT_MIN || n > INT_MAX) return 0;
    return static_cast<int>(n);
}

int read_count_line(table_file& f, const char* word, std::size_t limit) {
    std::string line;
    if (!table_line(f, line, limit)) return 0;
    return count_of_line(line, word);
}

int skip_card_lines(table_file& f) {
    std::string line;
    // The loop also ends on a refused line, so 1 can mean that as well as the end of the file.
    while (table_line(f, line, mt_keyword_line_limit)) {
        if (map_table_card_id(line) == 0) return 0;
    }
    return 1;
}

void split_quoted(std::string& line, std::string& part) {
    const std::size_t open = line.find('"');
    if (open == std::string::npos) {
        part.assign(1, '"');
        line.clear();
        return;
    }
    const std::size_t close = line.find('"', open + 1);
    if (close == std::string::npos) {
        part = line.substr(open);
        line.clear();
        return;
    }
    // From "a" x "b" the part is "a" and the line becomes "b"; the x between the quoted parts is
    // dropped.
    part = line.substr(open, close - open + 1);
    const std::size_t next = line.find('"', close + 1);
    line = next == std::string::npos ? std::string() : line.substr(next);
}

void strip_all_quotes(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '"') out.push_back(c);
    text.swap(out);
}

}  // namespace zorva
