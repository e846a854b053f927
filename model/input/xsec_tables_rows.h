// One depth row of a break-point cross-section: the wet intervals of a point
// list at a water level and the flow area, top width and wetted perimeter
// they enclose, plus the conveyance and the channel mesh columns of a table.
// Used by the table builders and the erodible bed update.
#pragma once

#include <vector>

namespace zorva {

struct model_state;

// A point list, 1-based: x[1..n], z[1..n] (element 0 unused).
struct section_points {
    std::vector<double> x, z;
    int n = 0;
    // Holds n points (grows only).
    void fit(int count);
};

// Lowest and highest station and elevation of points 1..n, searched from point 1.
struct section_extremes {
    double x_min = 0.0, x_max = 0.0, z_min = 0.0, z_max = 0.0;
};
section_extremes find_extremes(const section_points& p);

// One wet interval at a level: edges, the point before it (`first`, 1 when it
// begins at the first point) and the point after it (`last`, n when it reaches
// the last point).
struct wet_interval {
    double left = 0.0, right = 0.0;
    int first = 0, last = 0;
};

inline constexpr int max_wet_intervals = 49;

enum class wet_scan {
    ok,
    too_many,  // a 50th interval would open
    flat_edge  // an interval opened across two points of equal elevation
};

// Wet intervals of the points at level y. The walk starts in water when point 1
// lies below y (`start_at_or_below`: at or below y).
wet_scan find_wet_intervals(const section_points& p, double y, bool start_at_or_below,
                            std::vector<wet_interval>& out);

struct row_geometry {
    double area = 0.0, top_width = 0.0, perimeter = 0.0;
};

// Area, top width and wetted perimeter of the intervals at level y.
row_geometry interval_geometry(const section_points& p, double y, const std::vector<wet_interval>& intervals);

// area x (1/n) x (area / perimeter)^(2/3); 0 when the perimeter is 0.
double conveyance(double area, double perimeter, double inv_n);

// Messages of a section with more than 49 wet intervals; `leading_breaks` adds
// the two line ends of the table builder's form.
void print_too_many_intervals(int link, bool leading_breaks);

// Fills rows 1..table_npts[t] of table t at levels z_min + j dy (and the mesh
// columns when the channel mesh is on). The table builder's form starts the
// walk in water only strictly below the level and refuses an interval opened
// across two equal elevations; the other form starts at or below the level.
// False, with the run stopped, on a refused section.
bool fill_table_rows(model_state& s, int t, const section_points& p, double z_min, double dy, double inv_n,
                     int link, bool table_builder_form);

// The channel mesh columns xi1 and xdkda of table t from its area, top width
// and conveyance.
void fill_mesh_columns(model_state& s, int t);

}  // namespace zorva
