// The overland benchmarks' watershed: a gently tilted plane of 1000 x 1000
// cells holding a thin film, made once per program.
#pragma once

#include <memory>

#include "tests/model/overland_test_support.h"

namespace bench_plane {

constexpr int side = 1000;

inline overland_testing::test_plane& plane() {
    static const std::unique_ptr<overland_testing::test_plane> p = [] {
        auto made = std::make_unique<overland_testing::test_plane>(side, side, 0.001);
        for (double& h : made->depth) h = 0.01;
        return made;
    }();
    return *p;
}

}  // namespace bench_plane
