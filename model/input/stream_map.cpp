// Stream mapping-table cards and stream maps (see stream_map.h), and the
// inventory of the stream mapping-table file.
#include "model/input/stream_map.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/line_reader.h"
#include "model/core/model_state.h"
#include "model/input/map_table.h"
#include "model/input/map_table_file.h"
#include "model/input/reader_support.h"
#include "model/input/table_inventory.h"

namespace zorva {

namespace {

// Turns one card of the stream mapping table into values at the nodes of every link.
// read_st_map_table drives it: the card's rows come first and also yield the map's file name, then
// the ID map is read and its IDs are checked, and last each wanted value column is spread over the
// nodes. The IDs must be checked before spreading, because map_ids_to_links skips unknown ones
// without a message. The card matching and the inventory work apart from that path.
struct st_word {
    const char* word;
    // A prefix length, so text after it is ignored: with 9, ST_INDEX_MAP is recognised from
    // ST_INDEX_ alone.
    std::size_t compared;
    int code;
};

// In test order, each compared over the given number of characters.
constexpr st_word st_words[] = {
    {"ROUGHNESS", 9, 1}, {"KVT_N", 5, 2},   {"KVT_P", 5, 3},        {"KVT_OTH", 6, 5},
    {"KVT_C", 5, 4},     {"NUM_IDS", 7, 37}, {"ST_INDEX_MAP", 9, 38},
};

// Indexed by card code; entry 0 is a filler because codes start at 1. Card 2 has four values per
// row, card 4 has two.
constexpr int st_value_counts[] = {0, 1, 4, 3, 2, 3, 1};

// Clears the caller's pointer as well as closing the file, so that read_stream_map_file does not
// close it a second time.
int fail_map(std::FILE*& in, int status) {
    std::fclose(in);
    in = nullptr;
    return status;
}

// Skips one white-space separated word; false at the end of the stream.
bool skip_word(std::FILE* in) {
    int c = std::fgetc(in);
    while (c != EOF && std::isspace(c)) c = std::fgetc(in);
    if (c == EOF) return false;
    while (c != EOF && !std::isspace(c)) c = std::fgetc(in);
    // The separator after the word has been consumed too. A word cut off by the end of the file
    // still counts as skipped.
    return true;
}

// Every ID of the map lies in 0..largest; otherwise refused naming file, link and node.
bool ids_in_table(const array2d<int>& ids, const stream_network& net, int largest, const std::string& name) {
    for (int l = 1; l <= net.nlinks; ++l) {
        for (int n = 1; n <= (*net.nx1)[l] && n <= net.max_nodes; ++n) {
            const int id = ids[n][l];
            // ID 0 is accepted although it names no table row; map_ids_to_links leaves such nodes
            // untouched.
            if (id >= 0 && id <= largest) continue;
            refuse_input("Error: stream map %s gives ID %d at link %d, node %d; the table's IDs run from 1 to %d.\n",
                         name.c_str(), id, l, n, largest);
            return false;
        }
    }
    return true;
}

// The card's rows; 0 after a reported failure.
bool read_st_rows(const std::string& table_path, int card, table_rows& rows, std::string& map_file) {
    table_file f = open_table_or_report(table_path);
    if (!f.is_open()) return false;
    const int n = find_table_card(f, stream_table_kind, card, map_file) ? read_num_ids(f) : 0;
    // Tested before the row count, so that a failure already reported is not followed by the
    // no-entries error.
    if (err_rec.fatal) return false;
    if (n <= 0) {
        stop_run(error_code::map_table_no_entries);
        return false;
    }
    skip_card_lines(f);
    const char* word = "";
    for (const st_word& w : st_words)
        if (w.code == card) word = w.word;
    return read_table_rows(f, n, st_table_value_count(card), rows, word);
}

}  // namespace

int st_table_card_id(const std::string& line) {
    // The match is case-sensitive and starts at the first character, so a line with a leading
    // blank gives 0.
    for (const st_word& w : st_words) {
        if (line.size() >= w.compared && line.compare(0, w.compared, w.word, w.compared) == 0) return w.code;
    }
    return 0;
}

// The range test guards the array index; the codes 37 and 38 of st_words also end up at 0.
int st_table_value_count(int card) { return card >= 1 && card <= 6 ? st_value_counts[card] : 0; }

int read_stream_map(std::FILE*& in, const stream_network& net, array2d<int>* ids, array2d<double>* values,
                    int mode) {
    std::string line;
    if (!read_line(line, in) || line.compare(0, 10, "STREAM_MAP") != 0) return fail_map(in, -2);
    int nlinks = 0, max_nodes = 0;
    // Each count follows a label whose text is not checked: "LINKS 4 NODES 7" gives 4 and 7.
    const bool counts = skip_word(in) && scan_int(in, nlinks) && skip_word(in) && scan_int(in, max_nodes);
    if (!counts || nlinks != net.nlinks || max_nodes != net.max_nodes) return fail_map(in, -3);
    for (int l = 1; l <= net.nlinks; ++l) {
        const int nodes = (*net.nx1)[l];
        for (int n = 1; n <= nodes; ++n) {
            int id = 0;
            double value = 0.0;
            const bool ok = mode == 0 ? scan_int(in, id) : scan_double(in, value);
            // The node test comes before the stores, so a link with more nodes than max_nodes
            // fails here instead of writing past the arrays. With max_nodes 7 and 8 nodes, node 8
            // returns -4.
            if (!ok || n > max_nodes) return fail_map(in, -4);
            if (mode == 0 && ids) (*ids)[n][l] = id;
            if (mode != 0 && values) (*values)[n][l] = value;
        }
    }
    return 0;
}

bool read_stream_map_file(file_handle& map, const std::string& name, const stream_network& net,
                          array2d<int>* ids, array2d<double>* values, int mode) {
    // Ownership moves to the raw pointer; the file is closed either by read_stream_map on failure
    // or by the next lines on success.
    std::FILE* in = map.release();
    const int status = read_stream_map(in, net, ids, values, mode);
    if (in) std::fclose(in);
    // Indexed by the negated status, so -3 picks the size error. The first two entries only fill
    // the gap, since failures start at -2.
    constexpr int codes[] = {0, 0, error_code::stream_map_header, error_code::stream_map_size,
                             error_code::stream_map_value};
    if (status == 0) return true;
    stop_run(codes[-status], {}, name);
    return false;
}

void map_ids_to_links(const std::vector<double>& by_id, const stream_network& net, array2d<double>& dest,
                      const array2d<int>& ids) {
    for (int l = 1; l <= net.nlinks; ++l) {
        for (int n = 1; n <= (*net.nx1)[l] && n <= net.max_nodes; ++n) {
            const int id = ids[n][l];
            const auto k = static_cast<std::size_t>(id);
            // Testing the sign first matters, because a negative ID cast to size_t would be huge.
            // Nodes passed over keep what dest already held.
            if (id > 0 && k < by_id.size()) dest[n][l] = by_id[k];
        }
    }
}

int read_st_map_table(const std::string& table_path, int card, const stream_columns& columns,
                      const stream_network& net) {
    table_rows rows;
    std::string map_file;
    if (!read_st_rows(table_path, card, rows, map_file)) return 0;
    // open_file gets a copy, so the messages below still name the map as the card gave it.
    std::string opened = map_file;
    file_handle map = open_file(opened, "r");
    if (!map) {
        stop_run(error_code::stream_map_not_opened, {}, map_file);
        return 0;
    }
    array2d<int> ids;
    ids.assign_zero(static_cast<std::size_t>(net.max_nodes), static_cast<std::size_t>(net.nlinks));
    if (!read_stream_map_file(map, map_file, net, &ids, nullptr, 0)) return 0;
    if (!ids_in_table(ids, net, rows.largest_id, map_file)) return 0;
    std::vector<double> by_id;
    // Columns beyond the four destinations are ignored, and a card with fewer values leaves the
    // remaining destinations alone.
    const int nvalues = std::min(rows.nvalues, static_cast<int>(columns.size()));
    for (int k = 1; k <= nvalues; ++k) {
        if (!columns[static_cast<std::size_t>(k - 1)]) continue;
        table_column_by_id(rows, k, by_id);
        map_ids_to_links(by_id, net, *columns[static_cast<std::size_t>(k - 1)], ids);
    }
    return 1;
}

void st_map_table_inventory(model_state& state) {
    model_state& s = state;
    table_file f = open_table_or_report(s.run.options.st_mapping_table);
    if (!f.is_open()) return;
    // Paired by position with cards below: KVT_OTH stands before KVT_C in both lists, although its
    // code is the higher one. Change both together.
    int* flags[] = {&s.run.st_roughness, &s.run.st_kvt_n, &s.run.st_kvt_p,
                    &s.run.st_kvt_oth,   &s.run.st_kvt_c, &s.run.st_code6};
    constexpr int cards[] = {st_card_roughness, st_card_kvt_n, st_card_kvt_p, st_card_kvt_oth, st_card_kvt_c,
                             st_card_code6};
    // The first refused card ends the inventory.
    for (std::size_t k = 0; k < 6; ++k) {
        *flags[k] = table_card_usable(f, stream_table_kind, cards[k]);
        if (err_rec.fatal) return;
    }
}

}  // namespace zorva
