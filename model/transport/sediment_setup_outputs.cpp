// The sediment output files of the run (see sediment_setup.h): the per-cell
// output files of their cards, the outlet sediment hydrograph and, with
// channel sediment routing, the sediment hydrograph location files.
#include <string>

#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/model_state.h"
#include "model/transport/sediment_setup.h"

namespace zorva {

namespace {

struct sediment_output {
    bool wanted;
    std::string* name;
    const char* mode;
    file_handle* fp;
    const char* description;
    const char* card;  // the card that names the file
};

}  // namespace

void open_sediment_outputs(model_state& state) {
    model_state& s = state;
    transport_state& t = s.transport;
    sediment_options& o = t.sed_options;
    if (s.run.options.transport.soil_erosion_given != 1) return;
    const bool locations = t.in_sed_loc_on == 1 && t.chan_sed_routing == 1;
    const sediment_output outputs[] = {
        {o.vol_sed_susp_on == 1, &o.sed_output_names[3], "w", &o.sed_susp_ds_fp, "output suspended sediment",
         "VOL_SED_SUSP"},
        {o.max_sed_flux_on == 1, &o.sed_output_names[4], "w", &o.sed_flux_ds_fp, "output sediment flux",
         "MAX_SED_FLUX"},
        {o.net_sed_volume_on == 1, &o.sed_output_names[5], "w", &o.sed_volume_ds_fp, "net sediment volume",
         "NET_SED_VOLUME"},
        {true, &o.sed_output_names[6], "w", &o.sed_output_fp, "outlet sediment hydrograph", "OUTLET_SED_FLUX"},
        {locations, &s.transport.sed_hyd_location_path, "r", &s.transport.sed_hyd_location_fp,
         "input sed. hydrograph locations", "IN_SED_LOC"},
        {locations, &t.out_sed_loc_path, "w", &s.channel.step_values_fp, "output sed. hydrograph locations",
         "OUT_SED_LOC"},
    };
    for (const sediment_output& out : outputs) {
        if (!out.wanted) continue;
        *out.fp = open_file(*out.name, out.mode);
        if (*out.fp) continue;
        if (refuse_unnamed_file(*out.name, out.description, out.card)) return;
        // A file the project names but that does not open says which card named it.
        const std::string described = std::string(out.description) + " (card " + out.card + ")";
        raise_error(error_code::cannot_open, described, *out.name, 0, 0, true);
        return;
    }
}

}  // namespace zorva
