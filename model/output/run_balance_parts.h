// The printed sections of the run's water balance.
#pragma once

namespace zorva {

struct model_state;

// The Sacramento storages and its internal mass balance (mm and m3).
void write_sacramento_summary(model_state& state);

// The global mass balance lines: storages, run totals and errors.
void write_global_balance_lines(const model_state& state);

// The overland-lake and channel-network lake balances.
void write_lake_balances(model_state& state);

}  // namespace zorva
