// Depth map of the depth dataset: overland depths, lake depths on lake cells.
#include "model/output/lake_depth_map.h"

namespace zorva {

// Writes depth_map[1..ncells] in full on each call, so nothing from an earlier map remains.
void lake_depth_map(array1d<double>& depth_map, int ncells, const array2d<int>& cell_number,
                    const array1d<double>& elevation, int nlakes, const array3d<int>& lake_search,
                    const array1d<double>& lake_elev, const array1d<int>& lake_ncells,
                    const array1d<double>& ov_depth, int lakes_on) {
    for (int i = 1; i <= ncells; ++i) depth_map[i] = ov_depth[i];
    if (lakes_on == 0) return;
    for (int k = 1; k <= nlakes; ++k) {
        for (int i = 1; i <= lake_ncells[k]; ++i) {
            // The second index of lake_search selects row (1) or column (2) of the lake's i-th
            // cell.
            const int cell = cell_number[lake_search[k][1][i]][lake_search[k][2][i]];
            // Replaces the overland depth: level 101.5 over ground at 100.2 gives 1.3.
            depth_map[cell] = lake_elev[k] - elevation[cell];
        }
    }
}

}  // namespace zorva
