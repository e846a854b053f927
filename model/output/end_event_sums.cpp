// Sums and names shared by the event end and the run end: channel water and
// constituent mass, constituent headings and the summary-file printer.
#include <cstdarg>

#include "common/print_format.h"
#include "model/core/books.h"
#include "model/core/link_kinds.h"
#include "model/core/model_state.h"
#include "model/core/nutrient_names.h"
#include "model/core/step_support.h"
#include "model/output/end_of_run.h"

namespace zorva {

namespace {

// Nodes of link l that hold channel water: up to the count read from the
// channel file when lakes may have taken nodes over.
int channel_nodes(const model_state& s, int l) {
    int n = s.nx1[l];
    if (s.lakes_on && s.nx1_og && s.nx1_og[l] < n) n = s.nx1_og[l];
    return n;
}

}  // namespace

double channel_water_and_mass(model_state& s, array1d<double>* mass, checked_array<double>* global) {
    double water = 0.0;
    if (!s.nx1 || !s.area || !s.link_dx) return water;
    const bool with_mass = mass && !mass->empty() && s.transport.chan_node_mass;
    for (int l = 1; l <= s.nlinks; ++l) {
        if (!routable_link(s.link_type[l])) continue;
        for (int n = 1; n <= channel_nodes(s, l); ++n) {
            const double v = s.area[n][l] * s.link_dx[l];
            water += v;
            if (!with_mass) continue;
            const long flat = static_cast<long>(s.node_dim) * l + n;
            for (int c = 1; c <= s.transport.nconstituents; ++c) {
                // The routed mass itself: a node without water keeps its mass at concentration 0.
                const double kg = s.transport.chan_node_mass[c][flat] / 1000.0;
                (*mass)[c] += kg;
                if (global) (*global)[c] += kg;
            }
        }
    }
    // Mass the channels gained from the plane that still waits for the nodes.
    for (int c = 1; with_mass && c <= s.transport.nconstituents; ++c) {
        const double kg = chan_lateral_mass_pending(s, c);
        (*mass)[c] += kg;
        if (global) (*global)[c] += kg;
    }
    return water;
}

bool size_class_constituent(const model_state& s, int c) {
    const transport_state& t = s.transport;
    return t.sed_options.erosion_on == 1 && t.erosion_mode == 2 && c > t.ncontaminants &&
           c <= t.ncontaminants + t.sed_options.nsed_classes;
}

bool overland_holds(const model_state& s, int c, int i) {
    return !is_lake_cell(s, i) || size_class_constituent(s, c);
}

plane_mass overland_plane_mass(const model_state& s, int c) {
    plane_mass m;
    const double* water = s.transport.ov_mass_cells.row(c);
    const double* land = s.transport.ov_mass_load_cells.row(c);
    for (int i = 1; i <= s.ncells; ++i) {
        if (water && overland_holds(s, c, i)) m.water += water[i] / 1000.0;
        if (land) m.land += land[i] / 1000.0;
    }
    return m;
}

int first_nutrient(model_state& s) {
    for (int c = 1; c <= s.transport.nconstituents && c <= s.transport.constituent_type.n(); ++c)
        if (s.transport.constituent_type[c] == 2) return c;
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
        if (c0 > 0 && k >= 0 && k <= 12) name = constituent_display_name(k);
    } else {
        return {};
    }
    return name.empty() ? rt::format("Constituent %d", c) : name;
}

void summary(const model_state& s, const char* fmt, ...) {
    if (!s.summary_fp) return;
    va_list args;
    va_start(args, fmt);
    rt::vfprint(s.summary_fp.get(), fmt, args);
    va_end(args);
}

}  // namespace zorva
