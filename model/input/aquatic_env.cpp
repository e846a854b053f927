// Reader of the aquatic-environment file (see aquatic_env.h).
#include "model/input/aquatic_env.h"

#include <climits>
#include <cstddef>

#include "common/number_read.h"
#include "model/core/allocators.h"
#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/line_reader.h"
#include "model/core/model_state.h"
#include "model/core/nutrient_model.h"
#include "model/core/transport_options.h"
#include "model/input/nutrient_init.h"
#include "model/input/raster.h"

namespace zorva {

namespace {

// Loads the aquatic-environment parameters in several passes over one open file. The header check,
// the map names and NUM_IDS each rewind first, so these lines may stand in any order. The ID
// blocks are then read from just after the NUM_IDS line, into id_params sized from that count, so
// a block above that line is not seen. The parameter file is closed before the overland ID map is
// opened. Helpers report through the pending error record, and the driver stops at the first fatal
// entry.
bool starts_with(const std::string& line, const char* keyword) {
    return line.compare(0, std::char_traits<char>::length(keyword), keyword) == 0;
}

// The second word of the line; empty when there is none.
std::string second_word_of(std::string line) {
    // Works on its own copy of the line, since next_word takes words off the front. The first word
    // is read and dropped; the clear makes sure a lone keyword is not returned as its own value.
    std::string word;
    next_word(word, line);
    if (!next_word(word, line)) word.clear();
    return word;
}

// The integer at the start of the line's second word; 0 when it does not
// begin with one (the DEFAULT of an ID line).
int second_integer(const std::string& line) {
    // A value beyond the int range is clamped rather than wrapped, so a huge ID stays huge and
    // meets the range checks of the callers. A line with just the keyword gives 0, which makes a
    // bare "ID" line address block 0.
    const std::string word = second_word_of(line);
    long value = 0;
    std::size_t used = 0;
    if (!rt::read_integer(word, value, used)) return 0;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// A map name into `out`; a name longer than the record holds is refused.
bool take_map_name(aq_env_source& src, const std::string& line, const char* keyword, std::string& out) {
    // The length is tested before the move, so a refused name leaves the record's earlier one in
    // place. A keyword without a name passes and stores an empty path.
    std::string name = second_word_of(line);
    if (name.size() > max_card_name_length) {
        refuse_input("Error: the %s name on line %d of the aquatic environment file %s is longer than %d "
                     "characters.\n",
                     keyword, src.line_number, src.name.c_str(), static_cast<int>(max_card_name_length));
        return false;
    }
    out = std::move(name);
    return true;
}

// One value line of a block: how many numbers it gives and where they go
// (first element, then every `stride`-th).
struct value_line {
    int count;
    std::size_t first;
    std::size_t stride;
};

// Lines 1-8 give the two members of four tables of pairs (odd line first
// member, even line second); lines 9 and 10 four values each.
constexpr value_line block_lines[] = {{7, 0, 2},  {7, 1, 2},  {4, 14, 2}, {4, 15, 2}, {4, 22, 2},
                                      {4, 23, 2}, {6, 30, 2}, {6, 31, 2}, {4, 44, 1}, {4, 48, 1}};

// The numbers of one value line into the block; a missing or unreadable
// number is refused naming the file and line.
bool read_value_line(aq_env_source& src, std::string line, const value_line& form, aq_env_block& block) {
    // When a word is lacking, k equals the number of values already stored, which is the count the
    // message gives. Words beyond form.count are ignored. Values stored before a refusal stay in
    // the block.
    for (int k = 0; k < form.count; ++k) {
        std::string word;
        double value = 0.0;
        if (!next_word(word, line)) {
            refuse_input("Error: line %d of the aquatic environment file %s gives %d values; its ID block needs %d "
                         "on that line.\n",
                         src.line_number, src.name.c_str(), k, form.count);
            return false;
        }
        if (!rt::parse_decimal(word, value)) {
            refuse_input("Error: value %d (\"%s\") on line %d of the aquatic environment file %s is not a number.\n",
                         k + 1, word.c_str(), src.line_number, src.name.c_str());
            return false;
        }
        block[form.first + static_cast<std::size_t>(k) * form.stride] = value;
    }
    return true;
}

// The ten value lines of a block, the first already read.
bool read_block(aq_env_source& src, std::string line, aq_env_block& block) {
    for (std::size_t t = 0; t < std::size(block_lines); ++t) {
        // The caller had to read the first line to test it for DEFAULT, so the loop fetches a new
        // one from the second round on.
        if (t > 0 && !src.next(line)) {
            refuse_input("Error: the aquatic environment file %s ends within an ID block, after line %d; a block "
                         "has ten value lines or a DEFAULT line.\n",
                         src.name.c_str(), src.line_number);
            return false;
        }
        if (!read_value_line(src, line, block_lines[t], block)) return false;
    }
    return true;
}

}  // namespace

// The count rises after a successful read and not at the end of the file, so messages about an
// early end name the last line that was really read.
bool aq_env_source::next(std::string& line) {
    if (!read_line(line, in)) return false;
    ++line_number;
    return true;
}

void aq_env_source::rewind() {
    // The line number is reset together with the position; otherwise the messages of the next pass
    // would count on from the previous one.
    std::rewind(in);
    line_number = 0;
}

int aqenv_check_header(aq_env_source& src) {
    std::string line;
    src.rewind();
    if (!src.next(line)) return 0;
    return starts_with(line, aq_env_header) ? 1 : 0;
}

int aqenv_read_maps(aq_env_source& src, aq_env_record& rec) {
    src.rewind();
    int found = 0;
    std::string line;
    // Counts matching lines, not different keywords: two OV_MAP lines end the search, with the
    // second name kept and ST_MAP unread.
    while (found < 2 && src.next(line)) {
        if (starts_with(line, "OV_MAP")) {
            if (!take_map_name(src, line, "OV_MAP", rec.ov_map_path)) return found;
            ++found;
        } else if (starts_with(line, "ST_MAP")) {
            if (!take_map_name(src, line, "ST_MAP", rec.st_map_path)) return found;
            ++found;
        }
    }
    return found;
}

int aqenv_read_num_ids(aq_env_source& src, aq_env_record& rec) {
    src.rewind();
    std::string line;
    while (src.next(line)) {
        if (!starts_with(line, "NUM_IDS")) continue;
        // A negative count still returns 1, so the caller has to look at the pending error before
        // using num_ids. Without a NUM_IDS line the pass ends at the end of the file with num_ids
        // unchanged, and the block reader then finds nothing to read.
        rec.num_ids = second_integer(line);
        if (rec.num_ids < 0) {
            refuse_input("Error: NUM_IDS on line %d of the aquatic environment file %s is %d; the number of IDs "
                         "cannot be negative.\n",
                         src.line_number, src.name.c_str(), rec.num_ids);
        }
        return 1;
    }
    return 0;
}

int aqenv_read_params(aq_env_source& src, aq_env_record& rec) {
    std::string line;
    // Lines between blocks that do not begin with ID are skipped. A repeated ID writes over its
    // earlier block.
    while (src.next(line)) {
        if (!starts_with(line, "ID")) continue;
        const int id = second_integer(line);
        if (id < 0) {
            refuse_input("Error: ID %d on line %d of the aquatic environment file %s is negative; IDs run from 0 "
                         "to NUM_IDS (%d).\n",
                         id, src.line_number, src.name.c_str(), rec.num_ids);
            return 0;
        }
        // Keeps the index inside id_params, which has num_ids + 1 elements: with NUM_IDS 4, IDs 0
        // to 4 are accepted and 5 is refused.
        if (id > rec.num_ids) {
            raise_error(error_code::aq_env_id_above_count, {}, src.name, id, rec.num_ids, true);
            return 0;
        }
        if (!src.next(line)) {
            refuse_input("Error: the aquatic environment file %s ends after the ID line %d; a block has ten value "
                         "lines or a DEFAULT line.\n",
                         src.name.c_str(), src.line_number);
            return 0;
        }
        // DEFAULT leaves the block as it stands, which is its initial state unless an earlier
        // block of the same ID filled it.
        if (starts_with(line, "DEFAULT")) continue;
        if (!read_block(src, line, rec.id_params[static_cast<std::size_t>(id)])) return 0;
    }
    return 1;
}

void aqenv_read_id_map(aq_env_record& rec, model_state& state) {
    model_state& s = state;
    rec.aq_ncells = s.grid.ncells;
    alloc_1d_int(s.grid.ncells, rec.cell_id);
    // The path is copied for open_file, so the record's own string is the one used in the error
    // and in the map read.
    std::string name = rec.ov_map_path;
    file_handle map = open_file(name, "r");
    if (!map) {
        raise_error(error_code::aq_env_map_not_opened, {}, rec.ov_map_path, 0, 0, true);
        return;
    }
    read_cell_map(s, map.get(), rec.ov_map_path, raster_int_cells, nullptr, &rec.cell_id);
}

void read_aquatic_env_file(nutrient_model& n, model_state& state) {
    std::FILE* summary = n.ntr_sum_fp.get();
    aq_env_record& rec = n.aq_env;
    nutrient_note(summary, "Opening aquatic environment file %s.\n", n.aq_env_file.c_str());
    std::string name = n.aq_env_file;
    file_handle file = open_file(name, "r");
    if (!file) {
        nutrient_note(summary, "Error: unable to open the aquatic environment file.\nGiven file name: %s.\n",
                      n.aq_env_file.c_str());
        raise_error(error_code::aq_env_not_opened, {}, n.aq_env_file, 0, 0, true);
        return;
    }
    aq_env_source src{file.get(), n.aq_env_file};
    if (!aqenv_check_header(src)) {
        nutrient_note(summary,
                      "Error: The aquatic environment file does not have the correct header.\nGiven file name: "
                      "%s.\n Header should be: %s.",
                      n.aq_env_file.c_str(), aq_env_header);
        raise_error(error_code::aq_env_bad_header, aq_env_header, n.aq_env_file, 0, 0, true);
        return;
    }
    nutrient_note(summary, "Reading the aquatic environment file.\n");
    aqenv_read_maps(src, rec);
    // The number of maps found cannot tell an absent line from a refused one, so the error record
    // decides here and after NUM_IDS.
    if (err_rec.fatal) return;
    aqenv_read_num_ids(src, rec);
    if (err_rec.fatal) return;
    // One element more than NUM_IDS because ID 0 has a block too. The check above must come first:
    // a negative count converted to size_t could ask for an enormous vector.
    rec.id_params.assign(static_cast<std::size_t>(rec.num_ids) + 1, aq_env_block{});
    if (!aqenv_read_params(src, rec)) return;
    // src still holds the raw pointer of this file, so it must not be used after the reset.
    file.reset();
    aqenv_read_id_map(rec, state);
}

void read_aquatic_env_file(model_state& state) {
    if (!state.transport.nutrient_data) return;
    read_aquatic_env_file(*state.transport.nutrient_data, state);
}

}  // namespace zorva
