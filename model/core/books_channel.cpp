// Booking of the channel sediment (see books.h): what the cells delivered to
// the nodes, what a channel step moved by size class and what left at the
// outlet; the channels' stream-aquifer water when no aquifer model books it;
// and the water and constituent mass the channels hold.
#include <algorithm>

#include "model/core/books.h"
#include "model/core/link_kinds.h"
#include "model/core/model_state.h"
#include "model/core/sediment_pools.h"
#include "model/core/step_support.h"
#include "model/core/transport_tallies.h"

namespace zorva {

namespace {

constexpr double coarsest_clay_mm = 0.002;  // wash-load classes finer than this are clay, the rest silt

}  // namespace

// The report's inflow slots follow the channel routing's split of the
// classes: every sand class (at or above the sand threshold), all the wash
// load, and within it the silt and the clay classes.
void book_sediment_into_channel(model_state& s, int k, double volume) {
    auto& into = s.transport.sed_into_chan;
    const double d = s.transport.sediments.class_diameter[k];
    if (d >= s.transport.sand_threshold) {
        into[sand_into_channels] += volume;
        return;
    }
    into[wash_into_channels] += volume;
    into[d < coarsest_clay_mm ? clay_into_channels : silt_into_channels] += volume;
}

void book_chan_sediment(model_state& s, const chan_sed::tally& moved) {
    transport_chan_sed_books& b = s.transport;
    const int n = s.transport.sed_options.nsed_classes;
    for (int k = 1; k <= n; ++k) {
        b.chan_sed_in_run[k] += moved.inflow[k];
        b.chan_sed_out_run[k] += moved.outflow[k];
        b.chan_sed_to_bed_run[k] += moved.to_bed[k];
        b.chan_sed_to_lake_run[k] += moved.to_lake[k];
        b.chan_wash_to_bed_event += moved.to_bed[k];
    }
    b.chan_sand_unclassified_out_run += moved.unclassified_out;
    b.chan_sand_unclassified_to_lake_run += moved.unclassified_to_lake;
    // What settled in the lakes, as sand or wash load by the classes' order.
    const transport_chan_sediment& c = s.transport;
    const int* order = s.transport.sediments.class_order.data();
    for (int i = 1; i <= c.nwash_classes; ++i) s.transport.lake_wash_volume += moved.to_lake[order[i]];
    for (int i = 1; i <= c.nsand_classes; ++i)
        s.transport.lake_sand_volume += moved.to_lake[order[c.nwash_classes + i]];
    s.transport.lake_sand_volume += moved.unclassified_to_lake;
}

// Sediment stays wherever the channel step left it: in the bed and water of
// the erodible links, at the nodes of other links that received it, and in
// the bed of the nodes a lake has taken. Lakes and structures hold none.
int sediment_nodes(const model_state& s, int l) {
    const bool taken = s.channel.lakes_on && s.channel.nx1_og && s.channel.link_type_og;
    const int type = taken ? s.channel.link_type_og[l] : s.channel.link_type[l];
    if (!routable_link(type)) return 0;
    return taken ? std::max(s.channel.nx1[l], s.channel.nx1_og[l]) : s.channel.nx1[l];
}

void channel_sediment_held(const model_state& s, double& sand, double& wash) {
    sand = wash = 0.0;
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        const int last = sediment_nodes(s, l);
        for (int n = 1; n <= last; ++n) {
            sand += s.transport.ch_sand_vol[n][l][class_sum];
            if (s.transport.ch_wash_vol) wash += s.transport.ch_wash_vol[n][l][class_sum];
        }
    }
}

void book_chan_sediment_outlet(model_state& s, double dt) {
    const transport_chan_sediment& c = s.transport;
    const auto sand = static_cast<int>(c.outlet_sand_rate.extent()),
               wash = static_cast<int>(c.outlet_wash_rate.extent());
    for (int k = 1; k <= c.nsand_classes + 1 && k < sand; ++k)
        s.transport.outlet_sand_volume += c.outlet_sand_rate[k] * dt;
    for (int k = 1; k <= c.nwash_classes && k < wash; ++k) s.transport.outlet_wash_volume += c.outlet_wash_rate[k] * dt;
}

void book_stream_exchange(model_state& s) {
    for (int i = 1; i <= s.grid.ncells; ++i) {
        book_stream_aquifer_volume(s, s.groundwater.stream_gw_work[i]);
        s.groundwater.stream_gw_work[i] = 0.0;
        if (!is_lake_cell(s, i)) continue;
        book_lake_aquifer_volume(s, s.channel.lake_stream_loss_work[i]);
        s.channel.lake_stream_loss_work[i] = 0.0;
    }
}

namespace {

// Nodes of link l that hold channel water: up to the count read from the
// channel file when lakes may have taken nodes over.
int channel_nodes(const model_state& s, int l) {
    int n = s.channel.nx1[l];
    if (s.channel.lakes_on && s.channel.nx1_og && s.channel.nx1_og[l] < n) n = s.channel.nx1_og[l];
    return n;
}

}  // namespace

double channel_water_and_mass(const model_state& s, array1d<double>* mass, checked_array<double>* global) {
    double water = 0.0;
    if (!s.channel.nx1 || !s.channel.area || !s.channel.link_dx) return water;
    const bool with_mass = mass && !mass->empty() && s.transport.chan_node_mass;
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        if (!routable_link(s.channel.link_type[l])) continue;
        for (int n = 1; n <= channel_nodes(s, l); ++n) {
            const double v = s.channel.area[n][l] * s.channel.link_dx[l];
            water += v;
            if (!with_mass) continue;
            const long flat = static_cast<long>(s.channel.node_dim) * l + n;
            for (int c = 1; c <= s.transport.nconstituents; ++c) {
                // The routed mass itself: a node without water keeps its mass at concentration 0.
                const double kg = s.transport.chan_node_mass[c][flat] / 1000.0;
                (*mass)[c] += kg;
                if (global) (*global)[c] += kg;
            }
        }
    }
    // Mass the channels gained from the plane that still waits for the nodes.
    for (int c = 1; with_mass && c <= s.transport.nconstituents; ++c) {
        const double kg = chan_lateral_mass_pending(s, c);
        (*mass)[c] += kg;
        if (global) (*global)[c] += kg;
    }
    return water;
}

void book_chan_mass_event_end(model_state& s) {
    transport_state& t = s.transport;
    if (t.chan_mass_final.empty()) return;
    for (int c = 1; c <= t.nconstituents; ++c) t.chan_mass_final[c] = 0.0;
    channel_water_and_mass(s, &t.chan_mass_final, nullptr);
}

}  // namespace zorva
