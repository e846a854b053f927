// Reader of the channel input file (card form, or the older positional form),
// called once per run by the channel network set-up when explicit channel
// routing is on. It fills the links, nodes, connectivity, sections,
// structures, point sources, pumps, grid-stream entries and lakes of the run
// state.
#pragma once

#include <cstdio>

namespace zorva {

struct model_state;

// Reads the open channel input file. Returns 1 when the file holds an MLAKE
// card (lake seepage simulated), else 0. A refused file stops the run (fatal
// flag set) after a message naming the file and the line.
int read_chan_input(model_state& state, std::FILE* in);

// True when the open file is in the card form (its first word begins with
// "zorva_chan", any case); the file is rewound first.
bool channel_file_card_form(std::FILE* in);

// The positional form (the first word of the file is not "zorva_chan"); the
// file is rewound first. Returns 0.
int read_chan_positional(model_state& state, std::FILE* in);

}  // namespace zorva
