// Canopy interception of one rain interval and the seasonal divisor of the
// canopy parameters. Called by the rain step with interception on.
#include "model/process/interception.h"

#include "model/core/books.h"
#include "model/core/model_state.h"

namespace zorva {

double seasonal_divisor(int month, double latitude) {
    if (latitude < 37.0) {
        if (month >= 11 || month <= 3) return 4.0;
        if (month == 4 || month == 10) return 2.5;
        return 1.0;
    }
    if (month >= 11 || month <= 4) return 4.0;
    if (month == 5) return 3.0;
    if (month == 6) return 2.0;
    if (month == 10) return 2.5;
    return 1.0;
}

double canopy_interception(const canopy_cells& cells, double divisor, double dt) {
    double caught_total = 0.0;
    for (int i = 1; i <= cells.ncells; ++i) {
        const double rain = cells.rain_rate[i];
        if (rain < 0.0) {
            cells.net_rain_rate[i] = 0.0;
            continue;
        }
        if (cells.lake_cell && cells.lake_cell[i] > 0) {
            cells.net_rain_rate[i] = rain;
            continue;
        }
        const double capacity = cells.storage_capacity[i] / divisor;
        const double c = cells.interception_coeff[i] / divisor;
        double room = capacity - cells.interception_store[i];
        if (room < 0.0) room = 0.0;
        const double p = rain * dt / 3600.0;
        double caught = p;
        if (p >= room) {
            // The store fills, then keeps the fraction c of what is left, so
            // that caught plus net rain is the rain that fell.
            caught = room + c * (p - room);
        }
        cells.net_rain_rate[i] = (p - caught) / dt * 3600.0;
        cells.interception_store[i] += caught;
        caught_total += caught;
    }
    return caught_total;
}

void canopy_interception(model_state& state, const interception_args& args) {
    model_state& s = state;
    const canopy_cells cells{s.grid.ncells,
                             s.overland.storage_capacity.data(),
                             s.overland.interception_coeff.data(),
                             s.overland.rain_rate.data(),
                             s.overland.net_rain_rate.data(),
                             s.overland.interception_store.data(),
                             args.lake_cell};
    const double caught_mm = canopy_interception(cells, seasonal_divisor(s.clock.month, s.run.latitude), args.dt);
    book_interception_volume(s, caught_mm * s.grid.gridsize * s.grid.gridsize / 1000.0);
}

}  // namespace zorva
