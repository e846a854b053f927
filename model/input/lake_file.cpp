// Reader of the overland lake file: the header line, then one LAKE card per
// lake with its initial water-surface elevation and volume. Called by the
// overland lake reader of the input sequence.
#include <cstdio>
#include <string>
#include <vector>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/input/lake_file_support.h"
#include "model/input/surface_files.h"

namespace zorva {

namespace {

// Kept in lower case because header_word_passes lowers only the word from the file and compares
// this text as it stands.
constexpr const char* lake_header = "zorva_overland_lake_file";

void refuse_header() {
    rt::fprint(stderr, "The overland lake input data file doesn't start with\n");
    rt::fprint(stderr, " ZORVA_OVERLAND_LAKE_FILE card.\n");
    rt::fprint(stderr, "The file format is invalid.  Program terminated.\n");
    stop_run(error_already_printed);
}

// Zero cards get their own message, even when none were expected. Otherwise both counts are given,
// as with 3 lakes expected and 2 read.
void refuse_count(int expected, int read) {
    if (read == 0) {
        rt::fprint(stderr, "Premature end-of-file in the overland lake input data file.\n");
        rt::fprint(stderr, "No LAKE cards encountered before end of file.\n");
    } else {
        rt::fprint(stderr, "Incorrect number of LAKE cards in the overland lake input data file.\n");
        rt::fprint(stderr, "Expected %d LAKE cards, read %d\n", expected, read);
    }
    rt::fprint(stderr, "Program terminated.\n");
    stop_run(error_already_printed);
}

// Reads the rest of one LAKE card into its lake's record; false after a
// refusal (number outside 1..expected, a lake given twice, a bad value).
bool read_lake_card(std::string& line, const card_position& at, std::vector<lake_row>& lakes,
                    std::vector<char>& seen, int expected, int count) {
    // The card is read into locals first, so a refused value leaves the lake's record and its seen
    // mark untouched.
    int n = 0;
    double elevation = 0.0;
    double volume = 0.0;
    if (!take_card_int(line, at, "lake number", n)) return false;
    // This range test has to come before `seen` and `lakes` are indexed, since both are sized for
    // numbers up to `expected`.
    if (n < 1 || n > expected) {
        refuse_input("Error: the LAKE card on line %d of file %s names lake %d; the overland lake map holds lakes "
                     "1 to %d.\n",
                     at.line_no, at.file_name.c_str(), n, expected);
        return false;
    }
    if (seen[static_cast<std::size_t>(n)]) {
        refuse_input("Error: the LAKE card on line %d of file %s gives lake %d a second time.\n", at.line_no,
                     at.file_name.c_str(), n);
        return false;
    }
    // Each call takes the next word off the line, so the order here is the column order of the
    // card: elevation, then volume.
    if (!take_card_double(line, at, "water-surface elevation", elevation) ||
        !take_card_double(line, at, "volume", volume))
        return false;
    seen[static_cast<std::size_t>(n)] = 1;
    lake_row& lake = lakes[static_cast<std::size_t>(n)];
    lake.init_stage = elevation;
    lake.stage = elevation;
    lake.volume = volume;
    // The first number printed is the card's position in the file, not the lake number: a first
    // card for lake 3 prints 1.
    rt::print("%d   Elev: %.2lf   Volume: %.2lf\n", count, elevation, volume);
    return true;
}

}  // namespace

// Takes the first word off the line even when it does not match. "LAKE 2 10.5 300" gives 0 and
// leaves the lake number as the next word.
int is_lake_card(std::string& line) { return strip_card_word(line, "LAKE"); }

void read_lake_file(std::vector<lake_row>& lakes, std::FILE* in, const std::string& file_name, int /*kind*/,
                    int expected) {
    // Lakes are numbered from 1 and entry 0 stays unused, so 3 lakes need 4 entries. A longer
    // vector is never shortened.
    if (lakes.size() < static_cast<std::size_t>(expected) + 1) lakes.resize(static_cast<std::size_t>(expected) + 1);
    std::string line;
    int line_no = 0;
    int status = read_card_file_line(in, file_name, line, line_no);
    if (status < 0) return;
    // An empty file has status 0 and skips the header test; it ends in refuse_count with no cards
    // read.
    if (status > 0 && !header_word_passes(line, lake_header)) {
        refuse_header();
        return;
    }
    std::vector<char> seen(static_cast<std::size_t>(expected) + 1, 0);
    int count = 0;
    while ((status = read_card_file_line(in, file_name, line, line_no)) > 0) {
        // Lines that begin with another word are skipped, yet they still count in line_no, so
        // messages name the true line.
        if (is_lake_card(line) != 0) continue;
        ++count;
        if (!read_lake_card(line, card_position{"LAKE", line_no, file_name}, lakes, seen, expected, count)) return;
    }
    // The loop ends both at the end of the file and on an overlong line; the latter is already
    // reported and must not draw a count message too.
    if (status < 0) return;
    // Accepted cards carry distinct numbers within 1..expected, so a matching count means that
    // every lake has its card.
    if (count == 0 || count != expected) refuse_count(expected, count);
}

}  // namespace zorva
