// Card words of the mapping-table file: the code of a line and the skipping
// of keyword lines up to and past a card's column-header line. Used by the
// mapping-table readers and the Richards soil table.
#include <cstring>
#include <string>

#include "model/core/line_reader.h"
#include "model/input/map_table.h"

namespace zorva {

namespace {

struct card_word {
    const char* word;
    int code;
};

// In test order; each word is compared over its own length.
constexpr card_word card_words[] = {
    {"ROUGHNESS", 1},
    {"INTERCEPTION", 2},
    {"RETENTION", 3},
    {"GREEN_AMPT_INFILTRATION", 4},
    {"GREEN_AMPT_INITIAL_SOIL_MOISTURE", 5},
    {"RICHARDS_EQN_INFILTRAIION_HAVERCAMP", 6},
    {"RICHARDS_EQN_INFILTRATION_BROOKS", 7},
    {"EVAPOTRANSPIRATION", 8},
    {"SEDIMENTS", 9},
    {"SOIL_EROSION_PROPS", 10},
    {"MATERIAL_INDEX", 13},
    {"NUM_IDS", 37},
    {"NUM_CONTAM", 39},
    {"NUM_SED", 40},
    {"INDEX_MAP", 38},
    {"CONTAMINANT_TRANSPORT", 11},
    {"WETLAND_PROPERTIES", 12},
    {"OVERLAND_BOUNDARY", 14},
    {"TIME_SERIES_INDEX", 15},
    {"WELL_TABLE", 16},
    {"GROUNDWATER", 17},
    {"AREA_REDUCTION", 18},
    {"KVT_N", 19},
    {"KVT_P", 20},
    {"KVT_C", 21},
    {"KVT_OTH", 22},
    {"DISPERSION", 23},
    {"PRECIP_CONC", 50000},
};

}  // namespace

int map_table_card_id(const std::string& line) {
    for (const card_word& c : card_words) {
        if (line.compare(0, std::strlen(c.word), c.word) == 0) return c.code;
    }
    return 0;
}

const char* map_table_card_word(int code) {
    for (const card_word& c : card_words)
        if (c.code == code) return c.word;
    return "";
}

int skip_card_lines(std::FILE* in) {
    std::string line;
    while (read_line(line, in)) {
        if (map_table_card_id(line) == 0) break;
    }
    return std::feof(in) ? 1 : 0;
}

}  // namespace zorva
