// Allocation of the overland and stream nutrient species storage (see
// nutrient_species.h).
#include "model/transport/nutrient_species.h"

#include <cstddef>

#include "model/core/allocators.h"
#include "model/core/aquatic_species.h"
#include "model/core/nutrient_model.h"

namespace zorva {

// Allocates the storage of the nutrient species, by cell for the overland ones and by node and
// link for the stream ones. Each set function sizes the arrays the species share, then walks the
// record's species, enters each in a pointer table and has its own arrays allocated. The record
// also keeps the addresses of the depth and section arrays handed in, so these must outlive its
// use of them. The overland arrays made here are the ones attach_species lends to the transport
// tables as rows.
void alloc_ov_species(ov_aquatic_species& species, int ncells) {
    alloc_1d_double(ncells, species.conc);
    alloc_1d_double(ncells, species.mass);
    alloc_1d_double(ncells, species.dmdt);
    alloc_1d_double(ncells, species.fractiondissolved);
    alloc_1d_double(ncells, species.fractionbound);
    species.fractionsorbedtoparticle = alloc_2d_double(ncells, 7, false);
    alloc_1d_double(ncells, species.Km);
    alloc_1d_double(ncells, species.fsum);
    alloc_1d_double(ncells, species.equil_conc);
    alloc_1d_double(ncells, species.point_conc);
    alloc_1d_double(ncells, species.precip_mass);
    alloc_1d_double(ncells, species.gw_exchange_mass);
    alloc_1d_double(ncells, species.chan_exchange_mass);
    alloc_1d_double(ncells, species.infil_mass);
}

void alloc_ov_species_set(nutrient_model& n, int ncells, const array1d<double>& ov_depth, double gridsize) {
    n.ncells = ncells;
    // Keeps the address, not a copy, so the record sees the depths as they change during the run.
    n.ov_depth_ref = &ov_depth;
    n.cell_size = gridsize;
    for (std::size_t j = 0; j < n.ov_species.size(); ++j) {
        // The table points at the record's own elements, so a memberwise copy of the record would
        // still point at the species of the original.
        n.ov_species_table[j] = &n.ov_species[j];
        alloc_ov_species(n.ov_species[j], ncells);
    }
    // One array for the whole record, not one per species; attach_species lends ov_dispersion to
    // every species' dispersion row.
    alloc_1d_double(ncells, n.ov_doc);
    alloc_1d_double(ncells, n.ov_doc_foc);
    alloc_1d_double(ncells, n.ov_dispersion);
    alloc_1d_int(ncells, n.ov_cell_table);
}

// Nodes are the first index and links the second, so max_nodes has to cover the longest link.
// fill_stream_species skips nodes that do not fit.
void alloc_stream_species(stream_aquatic_species& species, int max_nodes, int nlinks) {
    alloc_2d_double_named(max_nodes, nlinks, species.conc, "aq_spec->conc");
    alloc_2d_double_named(max_nodes, nlinks, species.dmdt, "aq_spec->dmdt");
    alloc_2d_double_named(max_nodes, nlinks, species.mass, "aq_spec->mass");
    alloc_2d_double_named(max_nodes, nlinks, species.fractionbound, "aq_spec->fractionbound");
    alloc_2d_double_named(max_nodes, nlinks, species.fractiondissolved, "aq_spec->fractiondissolved");
    alloc_3d_double_named(max_nodes, nlinks, 6, species.fractionsorbedtoparticle,
                          "aq_spec->fractionsorbedtoparticle");
    alloc_2d_double_named(max_nodes, nlinks, species.Km, "aq_spec->Km");
    alloc_2d_double_named(max_nodes, nlinks, species.fsum, "aq_spec->fsum");
}

void alloc_stream_species_set(nutrient_model& n, int nlinks, int max_nodes, const array2d<double>& yp,
                              const array2d<double>& area) {
    // As with the overland depths, only the addresses are kept, and yp and area have to stay in
    // place while the record is used.
    n.st_yp_ref = &yp;
    n.st_area_ref = &area;
    alloc_2d_double_named(max_nodes, nlinks, n.dissolvedOrganicCarbon, "st.dissolvedOrganicCarbon");
    alloc_2d_double_named(max_nodes, nlinks, n.dissolvedOrganicCarbon_FOC, "st.dissolvedOrganicCarbon_FOC");
    alloc_2d_double_named(max_nodes, nlinks, n.dispersion, "st.dispersion");
    for (std::size_t j = 0; j < n.st_species.size(); ++j) {
        n.st_species_table[j] = &n.st_species[j];
        alloc_stream_species(n.st_species[j], max_nodes, nlinks);
    }
    // Like the organic carbon and dispersion arrays above, this table is shared by the stream
    // species.
    n.st_node_table = alloc_2d_int(max_nodes, nlinks);
}

}  // namespace zorva
