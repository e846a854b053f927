// The contaminants of a run: from the CONTAMINANT_TRANSPORT card of the
// mapping table when the project asks for overland contaminant transport,
// otherwise the uniform card values. Called by the transport set-up of the
// input sequence (setup_transport); it lives with the readers because it reads
// the mapping table.
#include <cstddef>
#include <utility>

#include "model/core/model_state.h"
#include "model/input/map_table_special.h"
#include "model/input/reader_support.h"
#include "model/transport/constituent_setup.h"
#include "model/transport/transport_setup.h"

namespace zorva {

namespace {

// The contaminants the table gave (none before it is read).
int contaminant_count(const model_state& s) { return s.transport.num_contam > 0 ? s.transport.num_contam : 0; }

void read_contaminants(model_state& s) {
    transport_state& t = s.transport;
    t.contaminants_from_table = 1;
    announce(s, "reading contaminant transport table and map from master table file\n");
    contaminant_names names;
    read_contaminant_table(s, s.options.mapping_table, names);
    t.contamdescriptions = std::move(names.descriptions);
    t.contamoutputfilenames = std::move(names.output_names);
}

// The uniform card values of contaminant k on every cell.
void fill_uniform(model_state& s, int k) {
    transport_state& t = s.transport;
    const transport_options& o = s.options.transport;
    const std::pair<row_array*, double> fills[] = {{&t.ov_disp_coef_cells, o.ov_disp_coef},
                                                   {&t.ov_decay_coef_cells, o.ov_decay_coef},
                                                   {&t.ov_uptake_rate_cells, o.ov_uptake_rate},
                                                   {&t.ov_mass_load_cells, o.ov_mass_load}};
    for (const auto& [table, value] : fills) {
        double* row = table->row(k);
        for (int i = 1; i <= s.ncells; ++i) row[i] = value;
    }
}

}  // namespace

void setup_contaminants(model_state& state) {
    model_state& s = state;
    if (!s.transport.ov_con_trans) return;
    if (s.options.mapping_table_given && s.mt_contaminant_transport) {
        if (s.options.transport.ov_con_trans == 1) read_contaminants(s);
        alloc_constituent_arrays(s, contaminant_count(s), s.ncells, constituent_kind::contaminants);
        return;
    }
    // No contaminant count comes with the uniform values: they fill the rows
    // of the contaminants counted so far, which is none.
    announce(s, "using uniform contaminant transport values\n");
    const int n = contaminant_count(s);
    alloc_constituent_arrays(s, n, s.ncells, constituent_kind::contaminants);
    for (int k = 1; k <= n; ++k) fill_uniform(s, k);
}

}  // namespace zorva
