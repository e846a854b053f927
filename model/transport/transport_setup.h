// Set-up routines of the transport package, called through setup_transport
// and setup_transport_nutrients (transport_lifecycle.h).
#pragma once

namespace zorva {

struct model_state;

// With soil erosion on: the run's sediment record, erosion mode and capacity
// method, size classes and soil erosion properties from the mapping table,
// and the sediment output files; a failure leaves the fatal flag set.
void setup_sediments(model_state& state);

// The contaminants of the mapping table's CONTAMINANT_TRANSPORT card (or the
// uniform card values) and the constituent arrays sized for them; acts only
// with overland constituent transport on.
void setup_contaminants(model_state& state);

// Nutrients (built with the readers, model/input): the aquatic-environment
// file of the nutrient record, and the initial values of the overland species
// once they are allocated.
void read_aquatic_env_file(model_state& state);
void assign_ov_nutrient_init(model_state& state);

}  // namespace zorva
