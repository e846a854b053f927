// The entries of the kernels compiled for several instruction sets: each
// takes, through a pointer set at its first call, the kernel of the set
// chosen for the processor (selected_kernel_isa).
#include "model/process/kernel_dispatch.h"

namespace zorva {

namespace {

constexpr kernel_set<plain_route_fn> plain_routes = ZORVA_KERNEL_SET(plain_explicit_route);
constexpr kernel_set<richards_solve_fn> richards_solvers = ZORVA_KERNEL_SET(richards_solve);

}  // namespace

plain_route_fn* plain_explicit_route_for(kernel_isa isa) { return plain_routes.of(isa); }
richards_solve_fn* richards_solve_for(kernel_isa isa) { return richards_solvers.of(isa); }

plain_stop plain_explicit_route(const ov_grid& g, const plain_pass& p, double dt, double& cleared) {
    static plain_route_fn* const route = plain_routes.of(selected_kernel_isa());
    return route(g, p, dt, cleared);
}

double richards_solve(const richards_cells& cells, const richards_options& opt, const richards_work& work, double dt,
                      richards_report& report) {
    static richards_solve_fn* const solve = richards_solvers.of(selected_kernel_isa());
    return solve(cells, opt, work, dt, report);
}

}  // namespace zorva
