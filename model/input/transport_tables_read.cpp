// Reading of the transport's mapping-table blocks into their records (see
// transport_tables_read.h).
#include "model/input/transport_tables_read.h"

#include <cstdint>

#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/input/map_table_special.h"
#include "model/input/reader_support.h"

namespace zorva {

namespace {

constexpr std::int32_t sediments_table_missing = 92;
constexpr std::int32_t soil_erosion_table_missing = 93;

// The size classes of the SEDIMENTS card; false with the run stopped.
bool read_size_classes(model_state& s, sediment_classes& classes) {
    announce(s, "Reading sediments table from mapping table file\n");
    if (!s.run.options.mapping_table_given || !s.run.mt_sediments) {
        stop_run(sediments_table_missing);
        return false;
    }
    if (!read_sediments_table(s.run.options.mapping_table, classes) || err_rec.fatal) return false;
    if (classes.count < 1) {
        refuse_input("Error: the SEDIMENTS table of the mapping table file %s gives no size classes (NUM_SED).\n",
                     s.run.options.mapping_table.c_str());
        return false;
    }
    return true;
}

// The eight per-cell properties and each class's soil fraction of the
// SOIL_EROSION_PROPS card for n classes; false with the run stopped.
bool read_soil_erosion_props(model_state& s, int n, soil_erosion_props& props) {
    announce(s, "Reading soil erosion properties table from mapping table file\n");
    if (!s.run.options.mapping_table_given || !s.run.mt_soil_erosion_props) {
        stop_run(soil_erosion_table_missing);
        return false;
    }
    soil_erosion_columns out;
    for (std::size_t k = 0; k < props.columns.size(); ++k) {
        props.columns[k].assign_zero(static_cast<std::size_t>(s.grid.ncells));
        out.columns[k] = &props.columns[k];
    }
    props.soil_fraction.assign_zero(static_cast<std::size_t>(n), static_cast<std::size_t>(s.grid.ncells));
    out.sed_fract = &props.soil_fraction;
    return read_soil_erosion_table(s, s.run.options.mapping_table, out, n) && !err_rec.fatal;
}

bool read_contaminants(model_state& s, contaminant_table& table) {
    announce(s, "reading contaminant transport table and map from master table file\n");
    read_contaminant_table(s, s.run.options.mapping_table, table);
    return !err_rec.fatal;
}

}  // namespace

bool read_size_class_table(model_state& state, transport_tables& tables) {
    if (state.run.options.transport.soil_erosion_given != 1) return true;
    return read_size_classes(state, tables.classes);
}

bool read_transport_tables(model_state& state, transport_tables& tables) {
    model_state& s = state;
    if (s.run.options.transport.soil_erosion_given == 1 &&
        !read_soil_erosion_props(s, tables.classes.count, tables.erosion))
        return false;
    // The table's contaminants are read when the project's own card asks for
    // them (not when only the size classes travel as constituents).
    if (s.transport.ov_con_on && s.run.options.mapping_table_given && s.run.mt_contaminant_transport &&
        s.run.options.transport.ov_con_trans == 1) {
        tables.contaminants_read = true;
        if (!read_contaminants(s, tables.contaminants)) return false;
    }
    return true;
}

}  // namespace zorva
