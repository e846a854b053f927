// Cell connectivity at start-up: the neighbour arrays, then every low spot of
// the low-spot file checked against the dikes it crosses. Called by the run
// driver after the input sequence.
#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/input/announce.h"
#include "model/input/input_sequence.h"
#include "model/input/watershed_mask.h"

namespace zorva {

namespace {

// Sides are coded 1 top, 2 right, 4 bottom and 8 left. The default branch stands for 8, which
// holds because check_low_spot refuses other codes before it calls this.
const char* side_name(int direction) {
    switch (direction) {
        case 1: return "top";
        case 2: return "right";
        case 4: return "bottom";
        default: return "left";
    }
}

// Gives the number of the cell across the given side; the caller takes 0 to mean that there is
// none. An invalid direction would be read as left, so it must be checked first.
int neighbour_of(const model_state& s, int c, int direction) {
    switch (direction) {
        case 1: return s.grid.cell_up[c];
        case 2: return s.grid.cell_right[c];
        case 4: return s.grid.cell_down[c];
        default: return s.grid.cell_left[c];
    }
}

// The bit of the neighbour's dike code on the side it shares with the cell.
int shared_side_bit(int direction) {
    // The shared side has opposite names in the two cells: the top of this cell (1) is the bottom
    // (4) of the one above, and its right (2) is the left (8) of the next.
    switch (direction) {
        case 1: return 4;
        case 2: return 8;
        case 4: return 1;
        default: return 2;
    }
}

// Explains a dike that does not lie on the crossed side, with the wording chosen by direction. It
// only prints; the caller returns the failure and build_connectivity stops the run.
void print_runs_along(int direction, int row, int col) {
    rt::print("\nThe low spot you have specified in the grid at row %d  col %d does not\n", row, col);
    rt::print("cross the dike.  Rather, it runs _along_ the dike.  You specified flow\n");
    switch (direction) {
        case 1:
            rt::print("at this low spot across the top boundary of the cell, while the dike\n");
            rt::print("is running in a different direction than along the top of the cell.\n");
            break;
        case 2:
            rt::print("at this low spot across the right boundary of the cell, while the dike\n");
            rt::print("is running in a different direction than along the right side of the cell.\n");
            break;
        case 4:
            rt::print("at this low spot across the bottom boundary of the cell, while the dike\n");
            rt::print("is running in a different direction than along the bottom of the cell.\n");
            break;
        default:
            rt::print("at this low spot across the left boundary of the cell, while the dike\n");
            rt::print("is running in a different direction than along the left side of the cell.\n");
            break;
    }
    rt::print("Program terminated.\n");
}

// Prints only the start of a sentence that both elevation checks share. The caller must go on with
// the words that say which cell's ground is higher.
void print_low_elevation(const low_spot& spot) {
    rt::print("\nThe elevation of the overland flow dike low spot you specified in the grid\n");
    rt::print("cell located at row %d col %d is %f m.  This elevation is lower than the\n", spot.row, spot.col,
              spot.elevation);
}

// False when the low spot fails a check (its lines printed, 4000 reported).
bool check_low_spot(model_state& s, low_spot& spot) {
    // Cleared before the first test, so the field is reset even for a spot that is then refused.
    spot.routing_value = 0.0;
    const int row = spot.row;
    const int col = spot.col;
    // Written as a negated range so that a NaN, for which each comparison is false, is refused as
    // well. Both ends, 0.0 and 1.5, are accepted.
    if (!(spot.width_fraction >= 0.0 && spot.width_fraction <= 1.5)) {
        rt::print("\nThe fraction of the grid-size specified for the lowspot in the grid at\n");
        rt::print("row %d col %d is unreasonable, with a value of %f.  Acceptable\n", row, col, spot.width_fraction);
        rt::print(" values range from 0.0 to 1.5.  Change the value.  Program terminated.\n");
        return false;
    }
    const int dir = spot.direction;
    // Exactly one side must be named: 3, which would combine top and right, is refused. The
    // helpers below rely on this, since they treat an unknown code as left.
    if (dir != 1 && dir != 2 && dir != 4 && dir != 8) {
        rt::print("\nThe low spot flow direction specified in row %d col %d in the file %s\n", row, col,
                  s.run.options.lowspot_file.c_str());
        rt::print("is not valid.  The only possible directions are: 1- top boundary, 2- right\n");
        rt::print("boundary, 4- bottom boundary, or 8- left boundary.\n");
        rt::print("Edit your lowspot file and try again.  Program terminated.\n");
        return false;
    }
    // Must precede the cell_number lookup. The limits reach one row and column beyond the grid on
    // each side: with 10 rows, 0 and 11 go on to the next checks, while -1 and 12 are refused.
    if (row < 0 || row > s.grid.rows + 1 || col < 0 || col > s.grid.cols + 1) {
        rt::print("\nThe low spot in row %d col %d in the file %s lies outside the grid\n", row, col,
                  s.run.options.lowspot_file.c_str());
        rt::print("of %d rows and %d columns.  Edit your lowspot file and try again.  Program terminated.\n",
                  s.grid.rows, s.grid.cols);
        return false;
    }
    const int c = s.grid.cell_number[row][col];
    // A dike code of 0 has no side bits set, so the cell touches no dike and there is nothing for
    // the spot to cross.
    if (s.overland.dike_cells[c] == 0) {
        rt::print("\nYou have specified an overland flow dike in row %d col %d\n", row, col);
        rt::print("There is no dike adjacent to this grid cell.  Program stopped.\n");
        return false;
    }
    const int n = neighbour_of(s, c, dir);
    // The cell across the side must exist and carry a dike code of its own. Testing n against 0
    // first keeps a missing neighbour from being used as an index.
    if (n == 0 || s.overland.dike_cells[n] == 0) {
        rt::print("\nYou have specified a low spot on the %s boundary of the grid\n", side_name(dir));
        rt::print("cell at row %d col %d.  Either the side you have specified is not on\n", row, col);
        rt::print("an overland flow dike, or the cell on the other side is out of the\n");
        rt::print("watershed.  Check your low spot file.  Program terminated.\n");
        return false;
    }
    // Only a spot below the ground is refused; one level with it passes. With ground at 10.0, an
    // elevation of 10.0 is accepted and 9.9 is not.
    if (spot.elevation < s.grid.elevation[c]) {
        print_low_elevation(spot);
        rt::print("elevation of the grid cell, which is %f m.  This situation is impossible.\n", s.grid.elevation[c]);
        rt::print("Please raise the low spot elevation to be greater than the grid cell elevation.\n");
        rt::print("Program terminated\n");
        return false;
    }
    // The same test for the far cell, so an accepted spot lies at or above the higher of the two
    // grounds.
    if (spot.elevation < s.grid.elevation[n]) {
        print_low_elevation(spot);
        rt::print("elevation of the grid cell on the other side of the dike, which is %f m.\n", s.grid.elevation[n]);
        rt::print("This situation is impossible.  Please raise the low spot elevation to be\n");
        rt::print("greater than the grid cell elevation.\n");
        rt::print("Program terminated\n");
        return false;
    }
    // The dike must lie on the crossed side, as seen from the neighbour. For direction 2 the bit
    // is 8: a neighbour code of 9 (8 + 1) passes, while 5 (4 + 1) means the dike runs elsewhere.
    if ((s.overland.dike_cells[n] & shared_side_bit(dir)) == 0) {
        print_runs_along(dir, row, col);
        return false;
    }
    return true;
}

}  // namespace

void build_connectivity(model_state& state) {
    announce_console(state, "building cell to cell connectivity information\n");
    // Comes before the low-spot checks, which look up the far cell in these arrays, and is done
    // whether or not the project has dikes.
    build_cell_neighbors(state.grid.cell_number, state.grid.map_rows, state.grid.map_cols, state.grid.cell_right,
                         state.grid.cell_down, state.grid.cell_up, state.grid.cell_left);
    // Low spots are checked only when both the dike map and the low-spot file are given; the empty
    // tests keep the checks from indexing arrays that hold nothing.
    if (!state.run.options.dike_map_given || !state.run.options.lowspot_file_given ||
        state.overland.dike_cells.empty() || state.grid.cell_up.empty())
        return;
    // Spots are numbered from 1, as read_lowspot_file stores them, with entry 0 unused. The size
    // test keeps the index inside the vector if the count is larger.
    for (int s = 1; s <= state.overland.nlowspots && static_cast<std::size_t>(s) < state.overland.lowspots.size();
         ++s) {
        if (!check_low_spot(state, state.overland.lowspots[static_cast<std::size_t>(s)])) {
            // The first bad spot ends the checks. Its explanation is already on the console, so
            // the stop code adds no reason of its own.
            stop_run(error_already_printed);
            return;
        }
    }
}

}  // namespace zorva
