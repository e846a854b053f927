// Reader of the Sacramento parameter file: the header, the seventeen counted
// cards, the limits on contents and rates, and the percolation base.
#include "model/input/sacramento_file.h"

#include <array>
#include <cctype>
#include <cstring>
#include <limits>
#include <string_view>

#include "common/number_read.h"
#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/model_state.h"

namespace zorva {

namespace {

// Codes 1 to 16 and 19 count towards this number; num_basins and basin do not.
constexpr int counted_cards = 17;
constexpr int other_code = 20;

// A word's position is its card code, and card_field lists its fields in the same order, so a card
// must be added or moved in both.
constexpr const char* card_words[] = {"zorva_sacramento", "uztwm", "uzfwm", "uzk", "zperc", "rexp", "lztwm",
                                      "lzfsm", "lzfpm", "lzsk", "lzpk", "pfree", "uztwc", "uzfwc", "lztwc",
                                      "lzfsc", "lzfpc", "num_basins", "basin", "saved"};

// The field of a real-valued card (codes 1..16 and 19).
double* card_field(sac_params& p, int code) {
    // The null entries stand at codes 0, 17 and 18, which have no real-valued field.
    double* fields[] = {nullptr,  &p.uztwm, &p.uzfwm, &p.uzk,   &p.zperc, &p.rexp,  &p.lztwm,
                        &p.lzfsm, &p.lzfpm, &p.lzsk,  &p.lzpk,  &p.pfree, &p.uztwc, &p.uzfwc,
                        &p.lztwc, &p.lzfsc, &p.lzfpc, nullptr,  nullptr,  &p.saved};
    return code >= 0 && code <= 19 ? fields[code] : nullptr;
}

void refuse_header() {
    rt::fprint(stderr, "The specified Sacramento model input parameter file does not\n");
    rt::fprint(stderr, "have the proper header: ZORVA_SACRAMENTO \n");
    rt::fprint(stderr, "Program terminated in read_sacramento\n");
    stop_run(error_already_printed);
}

// The value word of a card line; a word that is not a number is refused
// naming the file and line (a missing value reads as 0).
bool card_value(std::string& line, double& value, const model_state& s, int line_no) {
    // sacramento_card_id has already cut the card word off the line, so the first word left is the
    // value. A comma ends it too, and the rest of the line is ignored: "75.0, note" gives 75.0.
    std::size_t pos = 0;
    while (pos < line.size() && std::strchr(" \t,\n", line[pos])) ++pos;
    std::size_t end = pos;
    while (end < line.size() && !std::strchr(" \t,\n", line[end])) ++end;
    value = 0.0;
    if (pos == end) return true;
    if (rt::parse_decimal(std::string_view(line).substr(pos, end - pos), value)) return true;
    refuse_input("Error: the value \"%s\" on line %d of Sacramento parameter file %s is not a number.\n",
                 line.substr(pos, end - pos).c_str(), line_no, s.run.options.sacramento.c_str());
    return false;
}

// Reads lines until seventeen counted cards are in; false after a refusal.
bool read_cards(std::FILE* in, model_state& s, std::array<int, 21>& counter, int& count) {
    std::string line;
    // The header line was read by the caller, so the first line read here is number 2 in messages.
    int line_no = 1;
    // The count is tested before reading, so nothing after the seventeenth counted card is read; a
    // num_basins card placed later has no effect.
    while (count < counted_cards && read_line(line, in)) {
        ++line_no;
        const int code = sacramento_card_id(line);
        // Blank lines, unknown words and a repeated header word are passed over before their value
        // is looked at.
        if (code == 0 || code == other_code) continue;
        double value = 0.0;
        if (!card_value(line, value, s, line_no)) return false;
        if (code == 17) {
            // The test is phrased so that a NaN fails as well; converting a value outside the
            // range of int would be undefined. A fraction is cut off, so 3.7 gives 3.
            if (!(value >= 0.0 && value <= std::numeric_limits<int>::max())) {
                refuse_input("Error: the basin count on line %d of Sacramento parameter file %s is out of range.\n",
                             line_no, s.run.options.sacramento.c_str());
                return false;
            }
            s.soil.num_basins = static_cast<int>(value);
        }
        // These two cards still need a readable value, but are not counted. After this line the
        // code is 1 to 16 or 19, so card_field cannot return null.
        if (code == 17 || code == 18) continue;
        *card_field(s.soil.sac, code) = value;
        // A repeated card overwrites the earlier value and raises both counters, so it can fill
        // the place of a missing one. The per-code counter is what lets the caller notice.
        ++counter[static_cast<std::size_t>(code)];
        ++count;
    }
    return true;
}

void limit(double& v, bool cond, double to, const char* name) {
    if (!cond) return;
    v = to;
    rt::fprint(stderr, "WARNING:%s changed!\n", name);
}

void limit_and_convert(sac_params& p) {
    // The three lists run in parallel: each content is read as a fraction of the capacity at the
    // same position.
    double* contents[] = {&p.uztwc, &p.uzfwc, &p.lztwc, &p.lzfsc, &p.lzfpc};
    const double capacities[] = {p.uztwm, p.uzfwm, p.lztwm, p.lzfsm, p.lzfpm};
    const char* content_names[] = {"uztwc", "uzfwc", "lztwc", "lzfsc", "lzfpc"};
    // Limits apply to the fraction, before it is scaled. A uztwc of 1.3 becomes 0.99 and, with a
    // uztwm of 50, ends as 49.5; exactly 0 and 1 are kept.
    for (int k = 0; k < 5; ++k) limit(*contents[k], *contents[k] > 1.0, 0.99, content_names[k]);
    for (int k = 0; k < 5; ++k) limit(*contents[k], *contents[k] < 0.0, 0.01, content_names[k]);
    for (int k = 0; k < 5; ++k) *contents[k] *= capacities[k];
    double* rates[] = {&p.uzk, &p.lzsk, &p.lzpk};
    const char* rate_names[] = {"uzk", "lzsk", "lzpk"};
    // Rates above 1 drop to 0.5 and negative ones rise to 0.05, with no scaling afterwards.
    for (int k = 0; k < 3; ++k) limit(*rates[k], *rates[k] > 1.0, 0.5, rate_names[k]);
    for (int k = 0; k < 3; ++k) limit(*rates[k], *rates[k] < 0.0, 0.05, rate_names[k]);
    // lzfpc must already be scaled to an amount here, since saved is compared with it directly and
    // capped at it.
    limit(p.saved, p.lzfpc < p.saved, p.lzfpc, "saved");
    // Uses the limited rates, so it must stay last: 0.05 x 40 + 0.01 x 100 gives 3.
    p.sac_pbase = p.lzsk * p.lzfsm + p.lzpk * p.lzfpm;
}

}  // namespace

// Changes its argument: the card word is erased and the value is left for card_value. A blank line
// returns other_code with the line untouched.
int sacramento_card_id(std::string& line) {
    std::size_t pos = 0;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\n')) ++pos;
    std::size_t end = pos;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\n') ++end;
    if (end == pos) return other_code;
    std::string word = line.substr(pos, end - pos);
    // The cast to unsigned char is needed because tolower is undefined for negative character
    // values.
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    line.erase(0, end);
    for (int code = 0; code < 20; ++code) {
        if (word == card_words[code]) return code;
    }
    return other_code;
}

// Checks run from the header to the card count to duplicates, and each failure stops the run and
// returns before the limits are applied. Values already read stay in the state after such a
// return.
void read_sacramento_input(std::FILE* in, model_state& state) {
    model_state& s = state;
    std::string line, word;
    if (!read_line(line, in) || !next_word(word, line) || word.compare(0, 16, "ZORVA_SACRAMENTO") != 0 ||
        word.size() < 16) {
        refuse_header();
        return;
    }
    std::array<int, 21> counter{};
    int count = 0;
    if (!read_cards(in, s, counter, count)) return;
    // Reached when the file ends early; the number printed includes repeated cards.
    if (count < counted_cards) {
        rt::print("Premature end-of-file in the Sacramento parameter input file.\n");
        rt::print("The file should contain 21 parameters.  Only %d parameters read.\n", count);
        rt::print("Program terminated in read_sacramento_input.\n");
        stop_run(error_already_printed);
        return;
    }
    // Seventeen cards with one repeated pass the count test above, and are caught here because one
    // code has a count of 2.
    for (int n : counter) {
        if (n <= 1) continue;
        rt::fprint(stderr, "Duplicate cards read in Sacramento parameter file.\n");
        rt::fprint(stderr, "There should be only 21 different cards in the file\n");
        rt::fprint(stderr, "with no duplicates.\n");
        rt::fprint(stderr, "Program terminated in read_sacramento\n");
        stop_run(error_already_printed);
        return;
    }
    limit_and_convert(s.soil.sac);
    // Fills the indices that check_sacramento_weights later divides, so this reader has to run
    // before the channel weights are formed.
    if (s.soil.options->topo_index) {
        calc_topodex(s.grid.elevation, s.grid.cell_number, s.soil.cell_topo_index, s.grid.map_rows, s.grid.map_cols,
                     s.grid.gridsize);
    }
}

}  // namespace zorva
