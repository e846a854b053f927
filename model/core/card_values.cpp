// Value readers shared by the card catalogue's sections: integers, reals and
// names taken from the rest of a card line, with the name-length refusal and
// the check that the nutrient record exists.
#include <cctype>
#include <string>

#include "common/print_format.h"
#include "model/core/card_table.h"
#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"

namespace zorva {

namespace {


std::string upper(std::string_view word) {
    std::string text(word);
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

}  // namespace

int card_int(card_context& c) {
    int value = 0;
    next_int(c.line, value);
    return value;
}

double card_real(card_context& c) {
    double value = 0.0;
    next_double(c.line, value);
    return value;
}

bool card_name(card_context& c, std::string& out, std::size_t limit) {
    out.clear();
    std::string word;
    if (!next_word(word, c.line)) return true;
    if (word.size() > limit) {
        const std::string card = upper(c.word);
        rt::print("Error: the value of card %s on line %d of project file %s is longer than %d characters.\n",
                  card.c_str(), c.line_number, c.file_name.c_str(), static_cast<int>(limit));
        stop_run(error_already_printed, card, c.file_name, c.line_number, 0);
        return false;
    }
    out = std::move(word);
    return true;
}

bool require_nutrient_record(card_context& c, const char* family) {
    if (c.opt.transport.nutrient_data) return true;
    stop_run(error_code::nutrients_first, family);
    return false;
}

}  // namespace zorva
