// The Q5 inflow file: header at opening, one row of day number and outlet
// discharge per hydrograph pass.
#include "common/print_format.h"
#include "model/core/file_open.h"
#include "model/core/model_state.h"
#include "model/output/output_check.h"
#include "model/output/q5_exchange.h"

namespace zorva {

void q5_open_inflow_file(model_state& s, const std::string& name) {
    std::string opened = name;
    s.run.q5_inflow_path = name;
    s.run.q5_inflow_fp = open_file(opened, "w");
    if (!s.run.q5_inflow_fp) {
        rt::print("Warning: unable to open the Q5 inflow file %s for writing; no Q5 inflow rows are written.\n",
                  opened.c_str());
        return;
    }
    std::FILE* out = s.run.q5_inflow_fp.get();
    rt::fprint(out, "  output from %s\n", "ZORVA");
    rt::fprint(out, "\n");
    rt::fprint(out, "    JDAY     QIN\n");
    output_failed(out, name);
}

void q5_write_inflow(std::FILE* out, float outlet_q, double day) {
    rt::fprint(out, "%-8.1lf %-7.1f\n", day, static_cast<double>(outlet_q));
}

}  // namespace zorva
