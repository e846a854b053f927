// The control file the toolbox targets read: parameters a and b, observations
// y1..y3, template model.tpl -> model.in, instructions model.ins <- model.out.
#pragma once

namespace fuzz {

inline constexpr const char* control_text =
    "pcf\n* control data\nnorestart estimation\n2 3 1 0 1\n1 1 single point 1 0 0\n"
    "5.0 2.0 0.3 0.03 10\n3.0 3.0 0.001 0\n0.1 noaui\n5 0.01 3 3 0.01 3\n1 1 1\n0 0 0.5 0\n0.0\n"
    "* parameter groups\ng1 relative 0.01 0.0 always_2 2.0 parabolic\n"
    "* parameter data\na none relative 2.0 -10.0 10.0 g1 1.0 0.0 1\n"
    "b log factor 100.0 1.0 10000.0 g1 1.0 0.0 1\n"
    "* observation groups\nheads\n"
    "* observation data\ny1 10.0 1.0 heads\ny2 30.0 1.0 heads\ny3 60.0 0.5 heads\n"
    "* model command line\n./model.sh\n"
    "* model input/output\nmodel.tpl model.in\nmodel.ins model.out\n"
    "* prior information\n";

}  // namespace fuzz
