// The water ledger: every store of the watershed is an account measured from
// the state by one function, and every flux the books keep is a transfer
// between two accounts or across the boundary. With the balance check on, the
// time loop compares after every step each account's measured change with the
// transfers booked into and out of it during that step.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace zorva {

struct model_state;

enum class water_account : int {
    boundary = 0,  // rain, evaporation, outlet, point inputs, boundaries, pumping, leakage, cleanup
    surface,       // cells, overland lakes, low spots, retention and snow
    interception,
    soil,     // single layer, layered or Richards columns
    aquifer,  // the simulated aquifer
    channels,
    lakes,  // channel-network lakes
    pipes,  // the pipe network
    count
};
inline constexpr int water_account_count = static_cast<int>(water_account::count);

const char* water_account_name(water_account a);
// The account's water now (m3); 0 for an account the run has no store for.
double water_account_volume(const model_state& s, water_account a);
// The account holds water the run measures (the check compares its change).
bool water_account_measured(const model_state& s, water_account a);
// The redistribution's single-layer soil of cell i (m3, a the cell's area):
// its column, the water infiltrated since the column's last update and, over
// a simulated aquifer, the soil between the accounting depth and the water
// table at the specific yield. The soil account and the run's final storage
// both measure it so.
double redist_soil_volume(const model_state& s, int i, double a);

// One flux of the books: its name, the accounts it moves water from and to,
// and its run total so far (m3) as the books keep it.
struct water_transfer {
    const char* name;
    water_account from, to;
    double (*booked)(const model_state&);
};
// The run's transfers: `count` entries; their accounts depend on the run's cards.
const water_transfer* water_transfers(const model_state& s, int& count);

// The ledger at one moment: every account's water and every transfer's run
// total. The run's and each event's balances read their terms as the change
// from such a snapshot.
struct water_snapshot {
    std::array<double, water_account_count> volume{};
    std::vector<double> booked;  // by transfer, in the order of water_transfers
};
water_snapshot take_water_snapshot(const model_state& s);

// A set of accounts, one bit each.
using water_scope = unsigned;
constexpr water_scope scope_bit(water_account a) { return 1u << static_cast<unsigned>(a); }
// The stores the surface balances hold: the surface (with its overland lakes
// and snow), the channels, their lakes and the pipe network.
inline constexpr water_scope surface_scope = scope_bit(water_account::surface) | scope_bit(water_account::channels) |
                                             scope_bit(water_account::lakes) | scope_bit(water_account::pipes);
// Every store the run keeps, for its overall balance.
water_scope stored_scope(const model_state& s);

// The terms of a balance over a set of accounts since a snapshot: the water
// each held then and holds now, and what the transfers moved into the set
// and out of it (transfers within the set cancel). The overland cleanup is
// no term: the balances show it as their error.
struct water_balance_terms {
    std::array<double, water_account_count> start{}, end{};  // by account, 0 outside the set
    double inputs = 0.0, outputs = 0.0;
    double stored_start() const;
    double stored_end() const;
    double water_in() const { return stored_start() + inputs; }
    double water_out() const { return stored_end() + outputs; }
    double residual() const { return water_in() - water_out(); }
};
water_balance_terms balance_terms(const model_state& s, const water_snapshot& since, water_scope scope);

// The balance check, switched on by ZORVA_CHECK_BALANCE=1 in the environment
// (2, once a level that added the Richards soil over an aquifer, is taken as
// 1; read once, at the first call).
bool balance_check_requested();
// Takes the accounts and totals at the start of the time loop.
void balance_check_start(const model_state& s);
// After a step of the loop: false (the Error line printed, the run stopped)
// when an account's change differs from its booked transfers.
bool balance_check_step(const model_state& s, std::string_view step);
// A pass of the loop checked whole.
void balance_check_pass_done(const model_state& s);
// At the normal end of the run: the line that says the check held.
void balance_check_report(const model_state& s);

// What the check keeps between the steps of a run (ledger.cpp): made by
// balance_check_start, held by the run's state.
struct water_check_record;

}  // namespace zorva
