// Cross-section geometry, critical depth and normal depth of the pipes of the
// pipe network. Section types: 1 circular, 2 arch, 3 box.
#pragma once

namespace zorva {

struct pipe_section {
    double area = 0.0;       // m2
    double perimeter = 0.0;  // wetted, m
    double top_width = 0.0;  // m
};

// Flow area, wetted perimeter and top width of a pipe of diameter (height) D
// and width W at depth d; other types give `prev` back.
pipe_section superlink_section_geom(int type, double D, double d, double W, pipe_section prev = {});

// Critical depth for discharge Q >= 0 into `depth`; 0, or -1 with the
// routine's lines printed and `depth` left as it was.
int superlink_crit_calc(int type, double D, double W, double Q, double& depth);

// Normal depth by Manning's equation for discharge Q >= 0 on slope S >= 0.
int superlink_norm_calc(int type, double D, double W, double n, double Q, double S, double& depth);

}  // namespace zorva
