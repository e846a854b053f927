// The contaminants of a run: from the CONTAMINANT_TRANSPORT block the
// mapping-table reader handed over when the project asks for overland
// contaminant transport, otherwise the uniform card values. Called through the
// transport set-up of the input sequence (setup_transport).
#include <array>
#include <cstddef>
#include <utility>

#include "common/print_format.h"
#include "model/core/checked_array.h"
#include "model/core/model_state.h"
#include "model/transport/constituent_setup.h"
#include "model/transport/transport_setup.h"
#include "model/transport/transport_tables.h"

namespace zorva {

namespace {

// The contaminants the table gave (none before it is read).
int contaminant_count(const model_state& s) { return s.transport.num_contam > 0 ? s.transport.num_contam : 0; }

// Destinations of the table's columns: dispersion, decay, uptake rate,
// soil-store mass, groundwater concentration, initial concentration.
std::array<row_array*, contaminant_columns> column_tables(transport_state& t) {
    return {&t.ov_disp_coef_cells, &t.ov_decay_coef_cells, &t.ov_uptake_rate_cells,
            &t.ov_mass_load_cells, &t.gw_conc,            &t.ov_conc_cells};
}

// The table's names, rain concentrations and columns after the rows and
// elements already held.
void take_contaminants(model_state& s, contaminant_table& table) {
    transport_state& t = s.transport;
    const int n = table.count;
    t.contaminants_from_table = 1;
    t.num_contam = n;
    const int first_conc = t.precip_conc.n();
    grow_double_array(t.precip_conc, n);
    const auto tables = column_tables(t);
    const int first_row = tables[0]->nrows();
    for (row_array* rows : tables) row_array_add_rows(*rows, s.grid.ncells, n);
    for (int k = 1; k <= n; ++k) {
        t.precip_conc[first_conc + k] = table.precip_conc[static_cast<std::size_t>(k)];
        for (std::size_t j = 0; j < tables.size(); ++j) {
            double* row = tables[j]->row(first_row + k);
            if (!row) continue;
            for (int c = 1; c <= s.grid.ncells; ++c) row[c] = table.columns[j][k][c];
        }
    }
    t.contamdescriptions = std::move(table.descriptions);
    t.contamoutputfilenames = std::move(table.output_names);
}

// The set-up's progress line: on the console unless super-quiet, and in the summary.
void tell_uniform_values(model_state& s) {
    const char* line = "using uniform contaminant transport values\n";
    if (!s.run.options.super_quiet) rt::print("%s", line);
    if (s.run.summary_fp) rt::fprint(s.run.summary_fp.get(), "%s", line);
}

// The uniform card values of contaminant k on every cell.
void fill_uniform(model_state& s, int k) {
    transport_state& t = s.transport;
    const transport_options& o = s.run.options.transport;
    const std::pair<row_array*, double> fills[] = {{&t.ov_disp_coef_cells, o.ov_disp_coef},
                                                   {&t.ov_decay_coef_cells, o.ov_decay_coef},
                                                   {&t.ov_uptake_rate_cells, o.ov_uptake_rate},
                                                   {&t.ov_mass_load_cells, o.ov_mass_load}};
    for (const auto& [table, value] : fills) {
        double* row = table->row(k);
        for (int i = 1; i <= s.grid.ncells; ++i) row[i] = value;
    }
}

}  // namespace

void setup_contaminants(model_state& state, transport_tables& tables) {
    model_state& s = state;
    if (!s.transport.ov_con_on) return;
    if (s.run.options.mapping_table_given && s.run.mt_contaminant_transport) {
        if (tables.contaminants_read) take_contaminants(s, tables.contaminants);
        alloc_constituent_arrays(s, contaminant_count(s), s.grid.ncells, constituent_kind::contaminants);
        return;
    }
    // No contaminant count comes with the uniform values: they fill the rows
    // of the contaminants counted so far, which is none.
    tell_uniform_values(s);
    const int n = contaminant_count(s);
    alloc_constituent_arrays(s, n, s.grid.ncells, constituent_kind::contaminants);
    for (int k = 1; k <= n; ++k) fill_uniform(s, k);
}

}  // namespace zorva
