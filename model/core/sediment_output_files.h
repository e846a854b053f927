// Per-cell sediment output files that the sediment set-up opens for the run
// (suspended volume, sediment flux and net eroded volume, each under its
// card). Closed with the run's other transport files.
#pragma once

#include "model/core/file_handle.h"

namespace zorva {

struct transport_sed_outputs {
    file_handle sed_susp_fp;        // VOL_SED_SUSP
    file_handle sed_flux_fp;        // MAX_SED_FLUX
    file_handle net_sed_volume_fp;  // NET_SED_VOLUME
};

}  // namespace zorva
