// Soil tables of the layered Green-Ampt and Richards methods: the class
// records, each class's node layout and each cell's soil-column node count.
// Called by read_et_params (layered table) and the Richards set-up.
#include "model/input/soil_tables.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/number_read.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/input/map_table.h"
#include "model/input/reader_support.h"

namespace zorva {

namespace {

// Column (0-based) where layer 1 starts on a mapping-table class line.
constexpr std::size_t layer1_column = 87;

// Most nodes one layer (or the part of a column below the soil layers) may hold.
constexpr double max_layer_nodes = 1.0e6;

// Class numbers are used directly as indexes into soil_types and the node tables, so each number
// read from a file or map must pass this test first.
bool class_in_range(int cls) { return cls >= 0 && cls < soil_type_count; }

void refuse_class(int cls, const char* file_name) {
    refuse_input("Error: soil class number %d in the soil table %s lies outside 0 to 150.\n", cls, file_name);
}

// Source of the numbers of one class: the stream, or the rest of a line.
struct value_source {
    // The stream belongs to the caller and is not closed here. It stays set while a line is in
    // use, so the source can switch back to it.
    std::FILE* in = nullptr;
    std::string line;
    bool use_line = false;

    bool next(double& v) {
        if (!use_line) return scan_double(in, v);
        // Blanks, tabs and commas count as separators. When nothing else is left, the line has run
        // out of values and the layer is reported as incomplete.
        if (line.find_first_not_of(" \t,") == std::string::npos) return false;
        next_double(line, v);
        return true;
    }
};

// Reads one Richards layer line (10 values Brooks-Corey, 12 Havercamp) into `rec`.
bool read_richards_layer(value_source& src, int option, int layer, soil_type_rec& rec) {
    static constexpr int common_slots[7] = {soil_slot_ks,      soil_slot_thetas,  soil_slot_thetar, soil_slot_theta,
                                            soil_slot_thetawp, soil_slot_thetafc, soil_slot_thickness};
    static constexpr int brooks_slots[2] = {soil_slot_lam, soil_slot_bp};
    static constexpr int havercamp_slots[4] = {soil_slot_alpha, soil_slot_beta, soil_slot_ahav, soil_slot_bhav};
    auto& v = rec.value;
    double x = 0.0;
    for (int slot : common_slots) {
        if (!src.next(x)) return false;
        // Values of one kind lie side by side for the three layers, so slot plus layer (0 to 2)
        // finds them: the thickness of the third layer is at soil_slot_thickness + 2.
        v[static_cast<std::size_t>(slot + layer)] = x;
    }
    // Any option other than 1 is read with the four-value Havercamp layout. read_soil_table reads
    // classes only for the two known methods, so no third case arrives here.
    const int* extra = option == 1 ? brooks_slots : havercamp_slots;
    const int nextra = option == 1 ? 2 : 4;
    for (int k = 0; k < nextra; ++k) {
        if (!src.next(x)) return false;
        // The value is stored as negative whichever sign the table uses: 12 and -12 both become
        // -12.
        if (extra[k] == soil_slot_bp) x = -std::fabs(x);
        v[static_cast<std::size_t>(extra[k] + layer)] = x;
    }
    // The node spacing closes the layer in both layouts, after the method's own values.
    if (!src.next(x)) return false;
    v[static_cast<std::size_t>(soil_slot_dz + layer)] = x;
    return true;
}

// Header of the mapping-table form: "%7s %d", "%16s %d", then the keyword and column-header lines.
int read_mapping_table_header(std::FILE* in) {
    std::string line, word;
    int n = 0, unused = 0;
    if (read_line(line, in)) {
        next_word(word, line);
        next_int(line, n);
    }
    // The second number is not used, but its line must be consumed to reach the class lines. If
    // the first line is missing, the count stays 0 and no class is read.
    if (read_line(line, in)) {
        next_word(word, line);
        next_int(line, unused);
    }
    skip_card_lines(in);
    return n;
}

// Reads the class number and the three layers of one class. False when the
// table ends early; `got` tells whether a class number was read.
bool read_richards_class(std::FILE* in, const char* file_name, bool from_mt, model_state& s, int& cls, bool& got) {
    got = false;
    value_source src{in, {}, false};
    if (from_mt) {
        std::string line;
        if (!read_line(line, in)) return false;
        long id = 0;
        std::size_t used = 0;
        if (!rt::read_integer(line, id, used)) return false;
        // Limiting the number keeps it from wrapping when cut down to int. A value such as
        // 5000000000 becomes 1000, which is still out of range and so is refused.
        cls = static_cast<int>(std::clamp(id, -1000L, 1000L));
        got = true;
        // An out-of-range number is passed back as read, without touching a record;
        // read_soil_table then refuses it by name.
        if (!class_in_range(cls)) return true;
        // Column 87 counted from 0 is the 88th character, so a line needs at least 88 characters
        // for the substring to hold anything.
        if (line.size() <= layer1_column) {
            refuse_input("Error: the line of soil class %d in the soil table of %s ends before column 88, where "
                         "its layer values begin.\n",
                         cls, file_name);
            return false;
        }
        src.line = line.substr(layer1_column);
        src.use_line = true;
    } else {
        int id = 0;
        if (!scan_int(in, id)) return false;
        cls = id;
        got = true;
        if (!class_in_range(cls)) return true;
    }
    soil_type_rec& rec = s.soil.soil_types[static_cast<std::size_t>(cls)];
    // Only the soil-layer file carries these four values ahead of the layers, and only in
    // long-term runs. They must be consumed there, or the layer values would be read out of step.
    if (!from_mt && s.run.long_term) {
        double x = 0.0;
        for (int k = 0; k < 4; ++k) {
            if (!scan_double(in, x)) return false;
            rec.value[static_cast<std::size_t>(soil_slot_albedo + k)] = x;
        }
    }
    for (int layer = 0; layer < 3; ++layer) {
        if (!read_richards_layer(src, s.run.options.richards_c_option, layer, rec)) return false;
        src.use_line = false;  // layers 2 and 3 follow in the file itself
    }
    return true;
}

// Existing tables are kept when all three are large enough; otherwise all three are allocated
// again. False means an allocation failed.
bool ensure_node_tables(model_state& s) {
    if (s.soil.layer1_last_node.extent() > static_cast<std::size_t>(soil_type_count) &&
        s.soil.layer2_last_node.extent() > static_cast<std::size_t>(soil_type_count) &&
        s.soil.layer3_last_node.extent() > static_cast<std::size_t>(soil_type_count))
        return true;
    return alloc_1d_int(soil_type_count, s.soil.layer1_last_node) &&
           alloc_1d_int(soil_type_count, s.soil.layer2_last_node) &&
           alloc_1d_int(soil_type_count, s.soil.layer3_last_node);
}

// Node tables of one class; false (refused) when a node spacing is not above
// 0 or a layer's thickness over its spacing is not a node count of 0 to
// max_layer_nodes.
bool set_node_tables(model_state& s, int cls, const char* file_name) {
    const auto& v = s.soil.soil_types[static_cast<std::size_t>(cls)].value;
    int count[3] = {0, 0, 0};
    for (int layer = 0; layer < 3; ++layer) {
        const double dz = v[static_cast<std::size_t>(soil_slot_dz + layer)];
        const double thick = v[static_cast<std::size_t>(soil_slot_thickness + layer)];
        // Written as a negated comparison so that a spacing that is not a number is refused along
        // with zero and negative ones, before the division below.
        if (!(dz > 0.0)) {
            refuse_input("Error: soil class %d in the soil table %s has a node spacing of 0 (or none) in layer %d.\n",
                         cls, file_name, layer + 1);
            return false;
        }
        const double nodes = thick / dz;
        if (!(nodes >= 0.0 && nodes <= max_layer_nodes)) {
            refuse_input("Error: soil class %d in the soil table %s has a thickness of %g cm and a node spacing of "
                         "%g cm in layer %d, which give no node count between 0 and %g.\n",
                         cls, file_name, thick, dz, layer + 1, max_layer_nodes);
            return false;
        }
        // The fraction is dropped: 10 cm at a spacing of 3 cm gives 3 nodes. The range test above
        // keeps the conversion to int within bounds.
        count[layer] = static_cast<int>(nodes);
    }
    // The tables hold running totals, not counts per layer. Counts of 5, 5 and 6 give 5, 10 and
    // then 17, or 16 with a water table, where set_cell_nodes adds the nodes below the layers.
    s.soil.layer1_last_node[cls] = count[0];
    s.soil.layer2_last_node[cls] = count[1] + count[0];
    s.soil.layer3_last_node[cls] =
        count[2] + s.soil.layer2_last_node[cls] + 1 - (s.run.options.water_table_given ? 1 : 0);
    return true;
}

// Node count of one cell's column from its layer depths and node spacing; false (refused) when
// the node spacing below the soil layers gives no countable column.
bool set_cell_nodes(model_state& s, int c, int cls) {
    const auto& v = s.soil.soil_types[static_cast<std::size_t>(cls)].value;
    const int last3 = s.soil.layer3_last_node[cls];
    // Without a water table the column ends with the third layer, and cell_wt_node is left as it
    // was.
    if (!s.run.options.water_table_given) {
        s.soil.cell_soil_nodes[c] = last3;
        return true;
    }
    const double layers_m = (v[soil_slot_thickness] + v[soil_slot_thickness + 1] + v[soil_slot_thickness + 2]) / 100.0;
    // Metres between the bottom of the soil layers and the aquifer bottom. Layers of 10, 20 and 30
    // cm are 0.6 m; with the surface at 100 m and the bottom at 98.2 m, 1.2 m remain.
    const double g = (s.grid.elevation[c] - s.groundwater.aquifer_bottom[c]) - layers_m;
    int n = 0;
    if (!(g > 0.0)) {
        n = last3 + 1;
    } else {
        const double q = g / s.groundwater.aquifer_delta_z;
        // A spacing of 0 makes the quotient infinite, which this test refuses before the
        // conversion to int.
        if (std::isnan(q) || q > max_layer_nodes) {
            refuse_input("Error: AQUIFER_DELTA_Z of %g m gives cell %d a soil column of too many nodes.\n",
                         s.groundwater.aquifer_delta_z, c);
            return false;
        }
        if (q < 1.0) {
            n = last3 + 2;
        } else {
            const double whole = std::trunc(q);
            // A remainder of at least a quarter of the spacing earns a node of its own. With 1.2 m
            // left and a spacing of 0.5 m, q is 2.4, so n is last3 + 2 + 1 + 1; for last3 of 16
            // that is 20, and the column gets 29 nodes.
            n = last3 + static_cast<int>(whole) + 1 + (q - whole >= 0.25 ? 1 : 0);
        }
    }
    s.soil.cell_wt_node[c] = n;
    s.soil.cell_soil_nodes[c] = n + 9;
    return true;
}

}  // namespace

// A table that ends early is not an error: the values read so far stay in the records and the
// result is still true. Only a class number out of range gives false.
bool read_layered_soil_table(std::FILE* in, const char* file_name, model_state& state) {
    int n = 0, unused = 0;
    if (!scan_int(in, n) || !scan_int(in, unused)) return true;
    for (int k = 1; k <= n; ++k) {
        int cls = 0;
        if (!scan_int(in, cls)) return true;
        if (!class_in_range(cls)) {
            refuse_class(cls, file_name);
            return false;
        }
        auto& v = state.soil.soil_types[static_cast<std::size_t>(cls)].value;
        static constexpr int order[5] = {soil_slot_ks, soil_slot_capillary, soil_slot_thetas, soil_slot_theta,
                                         soil_slot_thickness};
        for (int layer = 0; layer < 3; ++layer) {
            // The third layer has no thickness in this table, so a class has 5 + 5 + 4 = 14 values
            // after its number.
            const int nvalues = layer < 2 ? 5 : 4;
            for (int i = 0; i < nvalues; ++i) {
                double x = 0.0;
                if (!scan_double(in, x)) return true;
                v[static_cast<std::size_t>(order[i] + layer)] = x;
            }
        }
    }
    return true;
}

// Works in three passes: read the class records, build the node tables of the classes read, then
// size each cell's column. Cell classes must already be filled, and with a water table the
// elevations and aquifer bottom too.
int read_soil_table(std::FILE* in, const char* file_name, bool from_mapping_table, model_state& state) {
    model_state& s = state;
    int n = 0;
    if (from_mapping_table) {
        n = read_mapping_table_header(in);
    } else {
        int unused = 0;
        if (scan_int(in, n)) scan_int(in, unused);
    }
    if (!ensure_node_tables(s) || !s.soil.cell_soil_nodes || !s.soil.cell_wt_node || !s.soil.cell_soil_type) {
        refuse_input("Error allocating memory for variable %s\n", "layer_last_node");
        return 0;
    }
    // Records the classes met in this call, so that a map class missing from the table is noticed
    // instead of using whatever its record happens to hold.
    bool read_class[soil_type_count] = {};
    if (s.run.options.richards_c_option == richards_code::brooks_corey ||
        s.run.options.richards_c_option == richards_code::havercamp) {
        for (int k = 1; k <= n; ++k) {
            int cls = 0;
            bool got = false;
            const bool complete = read_richards_class(in, file_name, from_mapping_table, s, cls, got);
            // An early end of the table and a refusal both come back as incomplete; the error
            // record tells them apart, and only the early end lets the work go on.
            if (err_rec.fatal) return 0;
            if (got && !class_in_range(cls)) {
                refuse_class(cls, file_name);
                return 0;
            }
            if (got) read_class[cls] = true;
            if (!complete) break;
        }
    }
    // Building the node tables after the whole table is read means that a class listed twice gets
    // its layout from the values read last.
    for (int cls = 0; cls < soil_type_count; ++cls) {
        if (read_class[cls] && !set_node_tables(s, cls, file_name)) return 0;
    }
    const bool long_term_file = !from_mapping_table && s.run.long_term;
    int largest = 0;
    for (int c = 1; c <= s.grid.ncells; ++c) {
        const int cls = s.soil.cell_soil_type[c];
        if (!class_in_range(cls)) {
            refuse_input("Error: cell %d has soil class %d, outside 0 to 150.\n", c, cls);
            return 0;
        }
        if (!read_class[cls]) {
            refuse_input("Error: soil class %d of the soil-type map (cell %d) is not in the soil table %s.\n", cls, c,
                         file_name);
            return 0;
        }
        const auto& v = s.soil.soil_types[static_cast<std::size_t>(cls)].value;
        if (long_term_file) {
            if (s.et.albedo) s.et.albedo[c] = v[soil_slot_albedo];
            if (s.et.vheight) s.et.vheight[c] = v[soil_slot_albedo + 1];
            if (s.et.tcoeff) s.et.tcoeff[c] = v[soil_slot_albedo + 2];
            if (s.et.canopy) s.et.canopy[c] = v[soil_slot_albedo + 3];
        }
        if (!set_cell_nodes(s, c, cls)) return 0;
        largest = std::max(largest, s.soil.cell_soil_nodes[c]);
    }
    // The largest count starts at 0, so a successful result is at least 2 and cannot be mistaken
    // for the 0 that marks a refusal.
    return largest + 2;
}

}  // namespace zorva
