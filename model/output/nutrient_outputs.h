// The nutrient outputs: the hydrographs of the species at the outlet, the
// overland species as gridded dataset steps and the stream species as
// link/node steps, with the opening and closing of their files.
#pragma once

namespace zorva {

struct model_state;

// On a hydrograph pass: one row "time value" of concentration and of mass
// for each species whose hydrograph is switched on.
void write_nutrient_hydrographs(model_state& state);

// On a map pass, whatever the map type: the dC/dt, dm/dt, mass and
// concentration of each species switched on, as a dataset step (overland)
// and a link/node step (stream). Every species, on or not, takes one number
// of the shared link/node step counter.
void write_nutrient_maps(model_state& state);

// Opens the four overland datasets and the four stream link/node files of
// each species switched on, each logged in the nutrient summary file. A
// dataset that cannot be opened leaves code 59 (fatal) for the run driver.
void open_nutrient_output_files(model_state& state);

// Closes the overland and stream files of every species, each close checked
// (the hydrograph files and the summary file close with the nutrient record).
void close_nutrient_output_files(model_state& state);

}  // namespace zorva
