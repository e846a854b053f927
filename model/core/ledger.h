// The water ledger: every store of the watershed is an account measured from
// the state by one function, and every flux the books keep is a transfer
// between two accounts or across the boundary. With the balance check on, the
// time loop compares after every step each account's measured change with the
// transfers booked into and out of it during that step.
#pragma once

#include <string_view>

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

// One flux of the books: its name, the accounts it moves water from and to,
// and its run total so far (m3) as the books keep it.
struct water_transfer {
    const char* name;
    water_account from, to;
    double (*booked)(const model_state&);
};
// The run's transfers: `count` entries; their accounts depend on the run's cards.
const water_transfer* water_transfers(const model_state& s, int& count);

// The balance check, switched on by ZORVA_CHECK_BALANCE=1 in the environment
// (=2 adds the Richards soil columns over a simulated aquifer; read once, at
// the first call).
bool balance_check_requested();
// Takes the accounts and totals at the start of the time loop.
void balance_check_start(const model_state& s);
// After a step of the loop: false (the Error line printed, the run stopped)
// when an account's change differs from its booked transfers.
bool balance_check_step(const model_state& s, std::string_view step);
// A pass of the loop checked whole.
void balance_check_pass_done();
// At the normal end of the run: the line that says the check held.
void balance_check_report();

}  // namespace zorva
