// The Q5 segment flux record: the segment of each watershed cell, the flows
// summed since the last row and the link/node entries that feed a segment.
// Created by the input sequence, summed on every pass, written on hydrograph passes.
#pragma once

#include <string>
#include <vector>

#include "model/core/file_handle.h"

namespace zorva {

struct q5_flux_rec {
    int nsegments = 0;                 // largest segment number of the map
    std::vector<int> cell_segment;     // by cell 1..ncells, 0 = none
    std::vector<int> segment_present;  // by segment 1..nsegments
    std::vector<double> segment_flow;  // summed since the last row
    int nsteps = 0;                    // passes summed since the last row
    file_handle flux_fp;
    std::string flux_path;
    int nentries = 0;
    std::vector<int> entry_link, entry_node, entry_segment;  // from index 0
    bool first_row = true;
    double first_day = 0.0;  // day number of the first row
};

}  // namespace zorva
