// The project-file reader: the header check, the reset of the option records,
// the line loop and the card lookup over the catalogue's section tables.
// Called by the run-parameter set-up.
#include "model/core/project_file.h"

#include <cctype>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/line_reader.h"

namespace zorva {

std::span<const card_def> acting_cards();

namespace {

using card_map = std::unordered_map<std::string_view, card_action>;

// The whole catalogue, the first entry of a word winning.
const card_map& catalogue() {
    static const card_map map = [] {
        card_map m;
        for (auto section : {acting_cards(), run_control_cards(), output_cards(), surface_soil_cards(),
                             channel_cards(), transport_cards(), exchange_cards()})
            for (const card_def& def : section) m.emplace(def.word, def.action);
        return m;
    }();
    return map;
}

// Comments and the words the reader passes over on purpose.
bool skipped_word(const std::string& word) {
    return word[0] == '#' || str_equal(word, "kmx") || str_equal(word, "metric");
}

bool is_word_end(char ch) { return ch == ' ' || ch == '\t' || ch == '\n'; }

card_result refuse_long_word(card_context& c) {
    rt::print("Error: the card word on line %d of project file %s is longer than %d characters.\n",
              c.line_number, c.file_name.c_str(), static_cast<int>(max_card_word_length));
    stop_run(error_already_printed, {}, c.file_name, c.line_number, 0);
    return card_result::stop_reading;
}

bool header_accepted(std::FILE* in) {
    std::string line;
    if (!read_line(line, in)) return false;
    return str_equal(line, "ZORVAPROJECT") || str_equal(line, "DORMAKPROJECT");
}

void refuse_header() {
    rt::fprint(stderr, "File Does not Appear to be a Valid ZORVA/DORMAK Project file\n");
    rt::fprint(stderr, "Perhaps you Should Issue a 'dos2unix' Command if you are on a Unix machine?\n");
    rt::fprint(stderr, "ZORVA Terminating....\n");
    stop_run(error_already_printed);
}

}  // namespace

int str_equal(const std::string& a, const std::string& b) { return a == b ? 1 : 0; }

card_action project_card_id(std::string& line, std::string& word) {
    word.clear();
    std::size_t start = 0;
    while (start < line.size() && is_word_end(line[start])) ++start;
    std::size_t end = start;
    while (end < line.size() && !is_word_end(line[end])) ++end;
    if (end == start) return nullptr;
    word.assign(line, start, end - start);
    line.erase(0, end);
    if (word.size() > max_card_word_length) return refuse_long_word;
    for (char& ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (skipped_word(word)) return nullptr;
    const auto found = catalogue().find(word);
    if (found != catalogue().end()) return found->second;
    rt::print("Warning: unknown card found in the project file: %s\n", word.c_str());
    return nullptr;
}

void read_project_file(const std::string& file_name, project_options& opt, run_params& run,
                       rain_params& rain) {
    run.project_open_failed = 0;
    std::string name = file_name;
    file_handle in = open_file(name, "r");
    if (!in) {
        // The opener has taken any surrounding quotes off `name`; the message shows it so.
        rt::fprint(stderr, "Error opening project file named: %s\n", name.c_str());
        run.project_open_failed = 1;
        return;
    }
    if (!header_accepted(in.get())) {
        in.reset();
        refuse_header();
        return;
    }
    reset_option_records(opt, run, rain);

    std::string line;
    std::string word;
    int line_number = 1;
    while (read_line(line, in.get())) {
        ++line_number;
        const card_action action = project_card_id(line, word);
        if (!action) {
            if (!word.empty() && !skipped_word(word))
                opt.unknown_cards.push_back(rt::format("%s (line %d)", word.c_str(), line_number));
            continue;
        }
        card_context context{opt, run, rain, line, word, line_number, name};
        // A card that refuses its values, or a file it reads that stops the
        // run, ends the reading.
        if (action(context) == card_result::stop_reading || err_rec.fatal) break;
    }
}

}  // namespace zorva
