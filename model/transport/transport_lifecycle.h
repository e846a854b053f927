// Lifecycle of the run's transport package (state.transport): its set-up from
// the input sequence, the constituent masses at the start of the time loop
// and the close at the end of the run. In between, the time-loop steps reach
// the transport routines through the physics table.
// The process as a whole:
//   options: the transport cards, options.transport, a transport_options
//            record with the SOIL_EROSION switch soil_erosion_given, read
//            there (model/core/transport_options.h); copy_overland and
//            set_channel_method (model/run/run_parameters.cpp) derive the
//            switches ov_con_on, chan_con_on (model/core/transport_state.h);
//            copy_sediment_cards and choose_erosion
//            (model/transport/sediment_setup.cpp) copy the sediment cards
//            and set erosion_mode, by erosion_code
//            (model/core/method_codes.h);
//   state:   member transport, a transport_state with its
//            transport_clocks and the sediment record
//            (model/core/transport_state.h);
//   set-up:  start_transport_setup, setup_transport_classes,
//            setup_transport, start_nutrient_setup,
//            allocate_nutrient_species, finish_nutrient_setup
//            (model/transport/transport_lifecycle.h), run by read_inputs
//            (model/input/input_sequence.h); init_constituent_mass
//            (model/transport/constituent_setup.h), given the overland
//            depths and the lakes' cells by its caller, and init_clocks
//            (model/run/run_clock.h) before the time loop;
//   steps:   overland_step, ov_transport_step, ov_constituent_source_step,
//            ov_constituent_transport_step, channel_step,
//            chan_constituent_step and chan_quality_step
//            (model/run/run_steps.h) call the entries of
//            model/transport/overland_transport.h and
//            model/transport/channel_transport.h through the physics table;
//            the event steps call start_sediment_event and
//            carry_sediment_event (model/transport/transport_lifecycle.h)
//            with the event number and the channel network in their args,
//            filled by sediment_event_args_for (model/run/sediment_args.h);
//            the constituent steps refresh the nutrient species' values
//            through nutrient_masses_before_overland,
//            nutrient_values_from_overland and nutrient_values_from_channels
//            (model/transport/nutrient_outlet_values.h), given what they use
//            of member channel by the step;
//   booking: book_overland_step_masses, book_ov_interval_masses,
//            book_cell_masses, book_ov_outlet_mass, book_channel_step_masses,
//            book_lake_step_masses, book_lake_precip_mass, book_chan_sediment,
//            book_outlet_sediment, book_start_overland_event_masses,
//            book_start_channel_event_masses, book_plane_mass_run_end,
//            book_lake_mass_run_end (model/core/books.h);
//   close:   close_all_files and free_all_arrays (model/output/run_outputs.h)
//            call close_transport and release_transport
//            (model/transport/transport_lifecycle.h).
#pragma once

#include "model/transport/constituent_setup.h"
#include "model/transport/transport_tables.h"

namespace zorva {

struct model_state;
template <class T>
class array1d;

// The set-up, in the input sequence's order, with the readers between its
// phases (model/input/transport_tables_read.h) putting the mapping-table
// blocks into a transport_tables record: start_transport_setup takes the
// sediment cards (erosion mode, switches, output files); after the size
// classes are read, setup_transport_classes sizes the sediment record for
// them; after the soil erosion properties and the contaminants are read,
// setup_transport completes the sediment record and sets up the
// contaminants. Each is false when it leaves the fatal flag set.
bool start_transport_setup(model_state& state);
bool setup_transport_classes(model_state& state, const transport_tables& tables);
bool setup_transport(model_state& state, transport_tables& tables);

// Nutrient set-up, with nutrients on, in three phases; the input sequence
// calls the readers between them (after the overland hotstart, as the species
// need the initial overland depths): start_nutrient_setup checks the nutrient
// record (false after a refusal); then the aquatic-environment file is read;
// allocate_nutrient_species makes the overland species on the overland
// member's depths ov_depth; then their initial values are read;
// finish_nutrient_setup adds the species' constituent entries and turns the
// constituent transport on, through the channels too when the channel
// member routes them explicitly (chan_explic).
bool start_nutrient_setup(model_state& state);
void allocate_nutrient_species(model_state& state, const array1d<double>& ov_depth);
void finish_nutrient_setup(model_state& state, bool chan_explic);

// What the sediment event start and carry read of the channel and
// precipitation members, filled by the event steps (sediment_event_args_for,
// model/run/sediment_args.h).
struct sediment_event_args {
    int event_number = 0;                // of the precipitation member
    int nlinks = 0;                      // of the channel member: its links,
    const int* nx1 = nullptr;            // their node counts (null: no network),
    const int* link_type = nullptr;      // their kinds,
    const double* const* bel = nullptr;  // and the bed elevations, [node][link]
};

// At each event start with soil erosion on (in a long-term run only at the
// first): the watershed sums of the overland sediment pools the event's
// amounts count from; without channel sediment routing the eroded totals
// start again, with it the channels' event sediment totals start from what
// they hold, and at the first event the erodible links' bed elevations.
// Called by the event start step.
void start_sediment_event(model_state& state, const sediment_event_args& args);

// At the end of each event of a long-term run with soil erosion on, after its
// report: the next event's sediment amounts count from here, so that what
// moves between the storms is booked in the next event. Called by the end of
// event step.
void carry_sediment_event(model_state& state, const sediment_event_args& args);

// Closes the transport files of the run (channel constituent input and
// output, the outlet sediment hydrograph, the sediment maps, the sediment
// hydrograph locations and the nutrient files).
void close_transport(model_state& state);

// Releases the channel and lake constituent arrays, the channel sediment and
// the sediment record (the run's release of its arrays calls it after the
// channel network's).
void release_transport(model_state& state);

}  // namespace zorva
