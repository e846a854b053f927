// The sediment outputs of the run: the outlet sediment hydrograph and the
// channel sediment series at the sediment locations (rows on hydrograph
// passes), the sediment maps of the map passes and the end-of-run sediment
// files.
#pragma once

namespace zorva {

struct model_state;

// Channel sediment routing moves the sediment of the channels: in erosion
// mode 2 the size classes travel through the channels as constituents instead.
bool channel_sediment_routed(const model_state& state);

// One row of the outlet sediment hydrograph, with soil erosion on: the
// outlet's sediment discharge of the last overland step, or with channel
// sediment routing one column per wash-load class and then per sand class,
// the bed sand of no class that left shared over the sand columns (in erosion
// mode 2 the classes' discharge at the channel outlet).
void write_outlet_sediment_row(model_state& state);

// One row of the channel sediment discharge at each sediment location, with
// channel sediment routing and sediment locations on.
void write_sediment_location_row(model_state& state);

// On a map pass with soil erosion: the sediment flux, net erosion volume and
// suspended volume maps that are switched on, each appended to its file.
void write_sediment_maps(model_state& state);

// The end card of each sediment map file written as a dataset.
void write_sediment_dataset_ends(model_state& state);

// Checked close of the sediment outputs: the outlet sediment hydrograph, the
// sediment-location series, then the suspended, flux and net-volume maps.
void close_sediment_outputs(model_state& state);

}  // namespace zorva
