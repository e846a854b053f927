// Names shared by the event end and the run end: constituent headings and
// the summary-file printer.
#include <cstdarg>

#include "common/print_format.h"
#include "model/core/books.h"
#include "model/core/link_kinds.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/core/nutrient_names.h"
#include "model/core/step_support.h"
#include "model/output/end_of_run.h"

namespace zorva {

// Constituent headings rest on two steps: first_nutrient finds where the nutrients begin, and
// constituent_name takes that index as c0 and looks a nutrient up by its distance from it, which
// supposes that nutrients are numbered consecutively. Constituents count from 1, so 0 can mean
// that there is no nutrient. Text goes out through summary, which does nothing when no summary
// file is open.
int first_nutrient(model_state& s) {
    for (int c = 1; c <= s.transport.nconstituents && c <= s.transport.constituent_type.n(); ++c)
        if (s.transport.constituent_type[c] == constituent_code::nutrient) return c;
    return 0;
}

std::string constituent_name(model_state& s, int c, int c0) {
    // A size class is named as its erosion summary names it.
    if (size_class_constituent(s, c)) return rt::format("Sediment Size %5d", c - s.transport.ncontaminants);
    const int kind = c <= s.transport.constituent_type.n() ? s.transport.constituent_type[c] : 0;
    std::string name;
    if (kind == 1) {
        const auto k = static_cast<std::size_t>(c);
        if (k < s.transport.contamdescriptions.size()) name = s.transport.contamdescriptions[k];
    } else if (kind == 2) {
        const int k = c - c0;
        // With c0 = 3, constituent 5 takes name 2; a distance outside 0 to 12 leaves the name
        // empty and yields "Constituent 5".
        if (c0 > 0 && k >= 0 && k <= 12) name = constituent_display_name(k);
    } else {
        return {};
    }
    return name.empty() ? rt::format("Constituent %d", c) : name;
}

void summary(const model_state& s, const char* fmt, ...) {
    if (!s.run.summary_fp) return;
    va_list args;
    va_start(args, fmt);
    rt::vfprint(s.run.summary_fp.get(), fmt, args);
    va_end(args);
}

}  // namespace zorva
