// Set-up routines of the transport package, called through
// start_transport_setup, setup_transport_classes and setup_transport
// (transport_lifecycle.h).
#pragma once

namespace zorva {

struct model_state;
struct transport_tables;

// With soil erosion on: the empty sediment record, the erosion mode and
// capacity method of the SOIL_EROSION card, the switches, names and water of
// the sediment cards and the sediment output files; false after a refusal or
// a file that does not open (the fatal flag set).
bool start_sediment_setup(model_state& state);

// With soil erosion on: the size classes the readers found into the sediment
// record, the constituent count of erosion mode 2, the record's arrays and the
// settling velocities.
void setup_size_classes(model_state& state, const transport_tables& tables);

// With soil erosion on: the soil erosion properties the readers found into
// the sediment record, the sand/wash split and the outlet sediment rates of
// channel sediment routing.
void setup_sediments(model_state& state, const transport_tables& tables);

// The contaminants of the table the readers found (or the uniform card
// values) and the constituent arrays sized for them; acts only with overland
// constituent transport on.
void setup_contaminants(model_state& state, transport_tables& tables);

}  // namespace zorva
