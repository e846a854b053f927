// A writer that calls the run driver.
#pragma once

#include "model/run/run_steps.h"
