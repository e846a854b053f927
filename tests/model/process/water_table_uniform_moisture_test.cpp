// Initial soil moisture from a uniform value, inside each cell's residual
// content and porosity, by cell or by soil type.
#include <gtest/gtest.h>

#include <vector>

#include "model/process/uniform_moisture.h"

namespace {

struct uniform_case {
    double value, residual, porosity, expected;
};

TEST(UniformInitialMoisture, KeptInsideTheResidualContentAndThePorosity) {
    const uniform_case cases[] = {
        {0.05, 0.08, 0.4, 0.09},   // below the residual: residual + 0.01
        {0.05, 0.02, 0.04, 0.03},  // above the porosity: porosity - 0.01
        {0.20, 0.05, 0.4, 0.20},   // inside: as given
        {0.05, 0.08, 0.0, 0.09},   // no porosity given: no upper limit
    };
    for (const uniform_case& c : cases) {
        for (int by_cell : {1, 0}) {
            // Cell 1 of soil type 2; the other source of limits holds values that would show.
            std::vector<double> moisture{0.0, -1.0}, porosity{0.0, 0.9}, residual{0.0, 0.0};
            std::vector<double> porosity_by_type{0.0, 0.9, 0.9}, residual_by_type{0.0, 0.0, 0.0};
            std::vector<int> soil_type{0, 2};
            (by_cell ? porosity[1] : porosity_by_type[2]) = c.porosity;
            (by_cell ? residual[1] : residual_by_type[2]) = c.residual;
            const zorva::moisture_limits limits{porosity.data(),         residual.data(),
                                                by_cell,                 porosity_by_type.data(),
                                                residual_by_type.data(), soil_type.data()};
            zorva::uniform_initial_moisture(1, moisture.data(), limits, c.value);
            EXPECT_NEAR(moisture[1], c.expected, 1e-15) << c.value << " " << c.residual << " " << c.porosity
                                                        << " by cell " << by_cell;
        }
    }
}

}  // namespace
