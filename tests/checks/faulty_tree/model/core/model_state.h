// The run record the faulty map's state entry names: it has a rain member and
// no snow member.
#pragma once

#include "model/core/records.h"

struct model_state {
    options_record rain;
};
