// Reader of the low-spot file: the LOWSPOT header line, then one SPOT card per
// low spot through which water crosses an overland-flow dike. Called by the
// dike map reader of the input sequence.
#include <cstdio>
#include <string>
#include <vector>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/input/lake_file_support.h"
#include "model/input/surface_files.h"

namespace zorva {

namespace {

constexpr const char* lowspot_header = "lowspot";

void refuse_no_spots() {
    rt::fprint(stderr, "Premature end-of-file in the lowspot input file.\n");
    rt::fprint(stderr, "No SPOT cards encountered before end of file.\n");
    rt::fprint(stderr, "Program terminated.\n");
    stop_run(error_already_printed);
}

// Reads the rest of one SPOT card; false after a refused value.
bool read_spot_card(std::string& line, const card_position& at, low_spot& spot) {
    return take_card_int(line, at, "row", spot.row) && take_card_int(line, at, "column", spot.col) &&
           take_card_int(line, at, "flow direction", spot.direction) &&
           take_card_double(line, at, "width fraction", spot.width_fraction) &&
           take_card_double(line, at, "low-spot elevation", spot.elevation);
}

// Counts the SPOT cards after the header; -1 after a refused line.
int count_spot_cards(std::FILE* in, const std::string& file_name, std::string& line, int line_no) {
    int count = 0;
    int status = 0;
    while ((status = read_card_file_line(in, file_name, line, line_no)) > 0)
        if (is_spot_card(line) == 0) ++count;
    return status < 0 ? -1 : count;
}

}  // namespace

int is_spot_card(std::string& line) { return strip_card_word(line, "SPOT"); }

void read_lowspot_file(std::FILE* in, const std::string& file_name, std::vector<low_spot>& lowspots,
                       int& nlowspots) {
    std::string line;
    int line_no = 0;
    const int status = read_card_file_line(in, file_name, line, line_no);
    if (status < 0) return;
    if (status > 0 && !header_word_passes(line, lowspot_header)) {
        rt::fprint(stderr, "The lowspot input file: %s does not start with the LOWSPOT card.\n", file_name.c_str());
        rt::fprint(stderr, "The file format is invalid.  Program terminated.\n");
        stop_run(error_already_printed);
        return;
    }
    const int count = count_spot_cards(in, file_name, line, line_no);
    if (count < 0) return;
    if (count == 0) {
        refuse_no_spots();
        return;
    }
    lowspots.assign(static_cast<std::size_t>(count) + 1, low_spot{});
    std::rewind(in);
    line_no = 0;
    read_card_file_line(in, file_name, line, line_no);
    int k = 0;
    while (k < count && read_card_file_line(in, file_name, line, line_no) > 0) {
        if (is_spot_card(line) != 0) continue;
        ++k;
        if (!read_spot_card(line, card_position{"SPOT", line_no, file_name}, lowspots[static_cast<std::size_t>(k)]))
            return;
    }
    nlowspots = count;
}

}  // namespace zorva
