// The files of one matrix project: a 5 x 6 grid of 30 m cells falling gently
// towards its outlet on the middle row, and the maps, tables and data files
// each process's cards name.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "combination_projects.h"
#include "tests/support/test_support.h"

namespace combination {

double ground(int r, int c) { return 10.0 + 0.06 * (cols - c) + 0.04 * std::abs(r - outlet_row); }

std::string number(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", x);
    return buf;
}

std::string grid(const std::function<std::string(int, int)>& cell) {
    std::string text = "north: 150\nsouth: 0\neast: 180\nwest: 0\nrows: 5\ncols: 6\n";
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= cols; ++c) text += (c > 1 ? " " : "") + cell(r, c);
        text += "\n";
    }
    return text;
}

std::string uniform(const std::string& value) {
    return grid([&](int, int) { return value; });
}

namespace {

namespace fs = std::filesystem;

// With the channel network, the third cell of the outlet row is a pit that
// holds the network's lake.
constexpr double lake_floor = 9.5;

double surface(const values& v, int r, int c) {
    return v[channels] == lake_network && r == outlet_row && c == 3 ? lake_floor : ground(r, c);
}

using writer = testing_support::project_writer;

void soil_maps(writer& w, const values& v) {
    w.file("CONDUCTIVITY", "ksat.map", uniform("1.0"));
    w.file("CAPILLARY", "cap.map", uniform("10.0"));
    w.file("POROSITY", "poros.map", uniform("0.45"));
    w.file("MOISTURE", "moist.map", uniform("0.20"));
    if (v[infiltration] != redistribution) return;
    w.file("PORE_INDEX", "pore.map", uniform("0.30"));
    w.file("RESIDUAL_SAT", "resid.map", uniform("0.05"));
}

// One soil class of three layers for the layered Green-Ampt method:
// conductivity (cm/h), capillary head (cm), porosity, initial moisture and
// thickness (cm) of layers 1 and 2; layer 3 without thickness.
const char* const layered_table =
    "1 0\n1\n1.0 10.0 0.45 0.20 10.0\n0.8 12.0 0.43 0.22 20.0\n0.5 15.0 0.40 0.25\n";

// One Brooks-Corey class: Ks (cm/h), saturated, residual, initial, wilting
// and field moisture, thickness, lambda, bubbling pressure, node spacing; in
// long-term runs the class also carries albedo, vegetation height,
// transmission coefficient and canopy resistance.
std::string richards_table(bool long_term) {
    return std::string("1 0\n1\n") + (long_term ? "0.20 0.30 0.50 100.0\n" : "") +
           "1.0 0.45 0.05 0.25 0.10 0.30 10 0.5 10 2\n"
           "1.0 0.45 0.05 0.25 0.10 0.30 20 0.5 10 5\n"
           "1.0 0.45 0.05 0.25 0.10 0.30 70 0.5 10 10\n";
}

void infiltration_cards(writer& w, const values& v) {
    switch (v[infiltration]) {
    case green_ampt:
        w.cards += "GREEN_AMPT\n";
        soil_maps(w, v);
        break;
    case redistribution:
        w.cards += "INF_REDIST\n";
        soil_maps(w, v);
        break;
    case layered_soil:
        w.cards += "INF_LAYERED_SOIL\n";
        w.file("SOIL_TYPE_MAP", "soil.map", uniform("1"));
        w.file("SOIL_LAYER_INPUT_FILE", "layers.tab", layered_table);
        break;
    case richards:
        w.cards += "INF_RICHARDS\nRICHARDS_C_OPTION brooks\n";
        w.file("SOIL_TYPE_MAP", "soil.map", uniform("1"));
        w.file("SOIL_LAYER_INPUT_FILE", "richards.tab", richards_table(v[weather] >= long_term_penman));
        break;
    default:
        break;
    }
}

// Rates (mm/h) of two gages at the grid's corners over three records.
std::string gage_event(const std::string& day_hour) {
    return "EVENT matrix storm\nNRGAG 2\nNRPDS 3\nCOORD 15 135\nCOORD 165 15\n"
           "RATES 2004 7 15 " + day_hour + " 0 50 40\n"
           "RATES 2004 7 15 " + day_hour + " 20 60 50\n"
           "RATES 2004 7 15 " + day_hour + " 40 0 0\n";
}

// Hourly weather from 10:00 to 16:00 on the day of the storms; with snow the
// hours up to the first storm's end are below freezing.
std::string weather_file(bool snow) {
    std::string text;
    for (int hour = 10; hour <= 16; ++hour) {
        const int fahrenheit = snow && hour <= 11 ? 20 : 75;
        text += "2004 7 15 " + std::to_string(hour) + " 29.92 60 3 5 " + std::to_string(fahrenheit) +
                " 300.0 500.0\n";
    }
    return text;
}

void weather_cards(writer& w, const values& v) {
    switch (v[weather]) {
    case uniform_rain:
        w.cards += "PRECIP_UNIF\nRAIN_INTENSITY 60\nRAIN_DURATION 30\nSTART_DATE 2004 7 15\nSTART_TIME 6 0\n";
        break;
    case gage_rain:
        w.file("PRECIP_FILE", "run.gag", gage_event("6"));
        w.cards += "RAIN_INV_DISTANCE\n";
        break;
    default:
        // Two storms two hours apart.
        w.file("PRECIP_FILE", "run.gag", gage_event("11") + gage_event("13"));
        w.file("HMET_RUVO", "run.met", weather_file(v[snow] == 1));
        w.cards += "LONG_TERM\nLATITUDE 36.0\nLONGITUDE 85.0\nGMT -6\n";
        w.file("ALBEDO", "albedo.map", uniform("0.20"));
        if (v[weather] == long_term_deardorff) {
            w.cards += "ET_CALC_DEARDORFF\n";
            break;
        }
        w.cards += "ET_CALC_PENMAN\n";
        w.file("VHEIGHT", "vheight.map", uniform("0.30"));
        w.file("TCOEFF", "tcoeff.map", uniform("0.50"));
        w.file("CANOPY", "canopy.map", uniform("100"));
        w.file("WILTING_POINT", "wilt.map", uniform("0.10"));
        break;
    }
}

// A water table 0.5 m down over an aquifer whose bottom lies at sea level,
// held at its level on the outlet column.
void groundwater_cards(writer& w, const values& v) {
    w.file("WATER_TABLE", "wt.map", grid([&](int r, int c) { return number(surface(v, r, c) - 0.5); }));
    w.file("AQUIFER_BOTTOM", "bottom.map", uniform("0"));
    w.file("GW_BOUNDFILE", "gwbound.map", grid([](int, int c) { return c == cols ? "2" : "1"; }));
    w.cards += "GW_SIMULATION\nGW_TIMESTEP 300\nAQUIFER_DELTA_Z 0.5\nGW_UNIF_POROSITY 0.3\nGW_UNIF_HYCOND 1\n"
               "GW_RELAX_COEFF 1.2\n";
}

std::string node_block(int node, bool erodible, double elev) {
    return "NODE " + std::to_string(node) + "\nXSEC\nBOTTOM_WIDTH 2.0\nBANKFULL_DEPTH 1.0\nSIDE_SLOPE 1.5\n" +
           (erodible ? "MAX_EROSION 0.5\n" : "") + "ELEV " + number(elev) + "\n";
}

// A routed link whose cross sections stand on the edges first_edge ..
// first_edge + nodes - 1 of the outlet row's cells, a metre below the ground.
std::string routed_link(int link, int first_edge, int nodes, bool erodible) {
    std::string text = "LINK " + std::to_string(link) + "\nDX 30.0\nNODES " + std::to_string(nodes) + "\n" +
                       (erodible ? "TRAP_ERODE" : "TRAPEZOID") + "\nMANNINGS_N 0.04\n";
    for (int n = 1; n <= nodes; ++n)
        text += node_block(n, erodible, ground(outlet_row, first_edge + n - 1) + 0.03 - 1.0);
    return text;
}

// Grid-stream entries: cell (outlet_row, first_col + k - 1) holds node k of `link`.
std::string stream_cells(int link, int first_col, int count) {
    std::string text;
    for (int k = 1; k <= count; ++k)
        text += "CELLIJ " + std::to_string(outlet_row) + " " + std::to_string(first_col + k - 1) +
                "\nNUMNODES 1\nLINKNODE " + std::to_string(link) + " " + std::to_string(k) + " 1.0\n";
    return text;
}

// One link along the outlet row, one node under each cell; or a network along
// it: link 1 under the first two cells flows into a lake (link 2) over the
// pit of the third cell, which spills over a weir (link 3) into link 4 under
// the last three cells. With erosion the routed links' beds are erodible to
// half a metre.
void channel_cards(writer& w, const values& v) {
    const bool erodible = v[erosion] != no_erosion;
    std::string text = "ZORVA_CHAN\nALPHA 1.0\nBETA 1.0\nTHETA 0.7\n";
    std::string stream = "GRIDSTREAMFILE\n";
    if (v[channels] == one_link) {
        text += "LINKS 1\nMAXNODES 7\nCONNECT 1 0 0\n" + routed_link(1, 1, cols + 1, erodible);
        stream += "STREAMCELLS 6\n" + stream_cells(1, 1, cols);
    } else {
        text += "LINKS 4\nMAXNODES 4\nCONNECT 1 2 0\nCONNECT 2 3 1 1\nCONNECT 3 4 1 2\nCONNECT 4 0 1 3\n" +
                routed_link(1, 1, 3, erodible) + "LINK 2\nDX 30.0\nNODES 2\nLAKE\nMINWSE " +
                number(lake_floor - 0.1) + "\nINITWSE " + number(lake_floor + 0.1) + "\nMAXWSE " +
                number(lake_floor + 1.0) + "\nNUMPTS 1\n" + std::to_string(outlet_row) + " 3\nNODE 1\nELEV " +
                number(lake_floor - 0.1) + "\nNODE 2\nELEV " + number(lake_floor - 0.1) +
                "\nLINK 3\nSTRUCTURE\nNUMSTRUCTS 1\nSTRUCTTYPE WEIR\nCREST_LENGTH 2.0\nCREST_LOW_ELEV " +
                number(lake_floor + 0.05) + "\nDISCHARGE_COEFF_FORWARD 3.0\n" + routed_link(4, 4, 4, erodible);
        stream += "STREAMCELLS 5\n" + stream_cells(1, 1, 2) + stream_cells(4, 4, 3);
    }
    w.file("CHANNEL_INPUT", "run.cif", text);
    w.file("STREAM_CELL", "run.gst", stream);
    w.cards += "CHAN_EXPLIC\nNON_ORTHO_CHANNELS\n";
    if (v[chan_point]) {
        // 0.05 m3/s at node 2 of link 1, carrying 50 g/m3 of every constituent.
        std::string point = "1\n2 1 0.05";
        for (int c = 0; c < 20; ++c) point += " 50.0";
        w.file("CHAN_CON_INPUT", "chanpoint.txt", point + "\n");
    }
}

// Maps or datasets every 15 minutes; the depth maps go into the folder
// "depth", the other grid maps into the project's folder.
void output_cards(writer& w, const values& v, const fs::path& dir) {
    w.cards += v[outputs] == 1 ? "MAP_TYPE 0\n" : "MAP_TYPE 1\n";
    w.cards += "MAP_FREQ 15\nDEPTH depth.dat\nDIS_RAIN rain.dat\nDISCHARGE disch.dat\n";
    fs::create_directories(dir / "depth");
    if (v[infiltration] != no_infiltration)
        w.cards += "INF_DEPTH infdep.dat\nSURF_MOIST smoist.dat\nRATE_OF_INFIL rinf.dat\n";
    if (v[channels]) w.cards += "CHAN_DEPTH cdepth.dat\nCHAN_DISCHARGE cdisch.dat\n";
}

// A lake of two cells upstream on the second row, its surface 5 cm above
// the higher of them.
void overland_lake_cards(writer& w) {
    const auto lake = [](int r, int c) { return r == 2 && (c == 2 || c == 3); };
    w.file("OVERLAND_LAKE_MAP", "olake.map", grid([&](int r, int c) { return lake(r, c) ? "1" : "0"; }));
    w.file("OVERLAND_LAKE_FILE", "olake.txt",
           "ZORVA_OVERLAND_LAKE_FILE\nLAKE 1 " + number(ground(2, 2) + 0.05) + " 0\n");
}

// A dike along the first row's southern side, with a low spot across it at
// the row's lowest cell, level with that cell's ground, so that no water is
// held behind the dike.
void low_spot_cards(writer& w) {
    w.file("DIKE_MAP", "dike.map", grid([](int r, int) { return r == 1 ? "4" : r == 2 ? "1" : "0"; }));
    w.file("LOWSPOT_FILE", "lowspot.txt",
           "LOWSPOT\nSPOT 1 6 4 0.5 " + number(std::max(ground(1, cols), ground(2, cols))) + "\n");
}

// A mapping-table row: its ID, a description that ends at column 86 and its values.
std::string table_row(int id, const std::string& description, const std::string& row_values) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "%-6d%-80s%s\n", id, description.c_str(), row_values.c_str());
    return buf;
}

// The contaminants: dispersion, decay (per day), uptake rate, soil store (kg),
// groundwater and starting concentration (g/m3), 0.5 g/m3 in the rain. One
// contaminant over the one zone of index map "A", or two over the two zones of
// map "B" (the two northern rows and the rest), the second also taken up from
// a soil store.
std::string contaminant_table(const values& v) {
    const std::string decay_rate = v[decay] ? "0.1" : "0";
    const std::string start = v[initial] ? "2.0" : "0";
    const std::string first = "0.1 " + decay_rate + " 0 0 0 " + start;
    std::string text = "CONTAMINANT_TRANSPORT\n";
    if (v[contaminants] == one_zone)
        return text + "NUM_CONTAM 1\n\"Tracer\" \"A\" \"tracer.out\"\nPRECIP_CONC 0.5\nNUM_IDS 1\n"
                      "id description values\n" + table_row(1, "tracer", first);
    return text + "NUM_CONTAM 2\n\"Tracer\" \"B\" \"tracer.out\"\nPRECIP_CONC 0.5\nNUM_IDS 2\n"
                  "id description values\n" + table_row(1, "tracer north", first) +
           table_row(2, "tracer south", "0.1 " + decay_rate + " 0 0 0 " + (v[initial] ? "1.0" : "0")) +
           "\"Bromide\" \"B\" \"bromide.out\"\nPRECIP_CONC 0.2\nNUM_IDS 2\nid description values\n" +
           table_row(1, "bromide north", "0.1 " + decay_rate + " 0.5 0.01 0 " + (v[initial] ? "3.0" : "0")) +
           table_row(2, "bromide south", "0.1 " + decay_rate + " 0.5 0.02 0 0");
}

// The mapping table of the contaminants, the sediments and the nitrogen
// species over the index map "A" of a single ID that covers the whole grid
// (and "B" of two IDs for two contaminants). The sediments: sand, silt and
// clay, with the soil split 30/40/30 among them. The nitrogen species: their
// starting values and their concentrations in the rain.
void mapping_table(writer& w, const values& v) {
    if (!v[contaminants] && !v[erosion] && !v[nutrients]) return;
    w.file("", "index.map", uniform("1"));
    std::string text = "ZORVA_INDEX_MAP_TABLES\nINDEX_MAP index.map \"A\"\n";
    if (v[contaminants] == two_zones) {
        w.file("", "zones.map", grid([](int r, int) { return r <= 2 ? "1" : "2"; }));
        text += "INDEX_MAP zones.map \"B\"\n";
    }
    if (v[contaminants]) text += contaminant_table(v);
    if (v[erosion])
        text += "SEDIMENTS\nNUM_SED 3\nname gravity diameter file\n"
                "Sand                                    2.65 0.5 sand.out\n"
                "Silt                                    2.65 0.03 silt.out\n"
                "Clay                                    2.65 0.001 clay.out\n"
                "SOIL_EROSION_PROPS \"A\"\nNUM_IDS 1\nNUM_SED 3\nid description values\n" +
                table_row(1, "soil", "0.5 1.0 0.0 60 2e-5 1.0 0 1.0 0.3 0.4 0.3");
    if (v[nutrients])
        text += "KVT_N \"A\"\nNUM_IDS 1\nPRECIP_CONC 0.1 0.8 0.3 0.5\nid description values\n" +
                table_row(1, "nitrogen", "0.05 2.5 0.5 1.0");
    w.file("MAPPING_TABLE", "run.cmt", text);
}

// The contaminants' concentrations are mapped with the other grids.
void contaminant_cards(writer& w, const values& v) {
    w.cards += "OV_CON_TRANS\n";
    if (v[outputs]) w.cards += "OV_CON_MAP conc.dat\n";
}

// Sand from 0.0625 mm up, in water of 15 degrees over a bed of porosity 0.4;
// capacity method 2 or 3 in mode 1 or mode 2.
void erosion_cards(writer& w, const values& v) {
    static const char* const card_values[] = {"", "2", "3", "12", "13"};
    w.cards += std::string("SOIL_EROSION ") + card_values[v[erosion]] + "\n";
    w.cards += "OUTLET_SED_FLUX sed.otl\nSAND_SIZE 0.0625\nWATER_TEMP 15\nSED_POROSITY 0.4\n";
}

// The channel constituents disperse with a coefficient of 1 m2/s; they may
// start at 1 g/m3 and decay by 0.1 a day.
void chan_quality_cards(writer& w, const values& v) {
    w.cards += "CHAN_CON_TRANS\nCHAN_DISP_COEF 1.0\n";
    if (v[decay]) w.cards += "CHAN_DECAY_COEF 0.1\n";
    if (v[initial]) w.cards += "INIT_CHAN_CONC 1.0\n";
}

// One aquatic environment over the whole grid, its parameters left at their
// defaults; with starting values, a few species over land (ammonium from the
// mapping table, the others uniform) and in the streams.
void nutrient_cards(writer& w, const values& v) {
    w.file("", "aqenv.map", uniform("1"));
    w.cards += "NUTRIENTS\nNTR_SUM ntr.sum\n";
    w.file("AQ_ENV", "run.aqe", "AQUATIC_ENV_KVT10\nOV_MAP aqenv.map\nNUM_IDS 1\nID 1\nDEFAULT\n");
    if (v[initial])
        w.cards += "OV_INIT_NO3 2.5\nOV_INIT_NH4\nOV_INIT_PO4 0.2\nOV_INIT_DO 8.0\nST_INIT_NO3 1.0\nST_INIT_DO 8.0\n";
}

void exchange_cards(writer& w, const values& v) {
    w.cards += "PVK\nTULP tulp.txt\nROUGH_TO_TULP rough.map\n";
    if (v[infiltration] != no_infiltration) w.cards += "MOIST_TO_TULP moist.map\n";
    if (v[infiltration] == green_ampt || v[infiltration] == redistribution)
        w.cards += "KSAT_TO_TULP ksat.map\nPOROS_TO_TULP poros.map\n";
}

}  // namespace

void write_project(const fs::path& dir, const values& v) {
    static const char* const overland_words[] = {"explicit", "ade", "ade-pc"};
    writer w(dir);
    w.cards = "ZORVAPROJECT\nGRIDSIZE 30\nROWS 5\nCOLS 6\nTIMESTEP 30\nTOT_TIME 60\nHYD_FREQ 5\n"
              "OUTROW 3\nOUTCOL 6\nOUTSLOPE 0.01\nMANNING_N 0.05\nSUMMARY run.sum\nOUTLET_HYDRO run.otl\n";
    w.cards += std::string("OVERTYPE ") + overland_words[v[overland]] + "\n";
    w.file("WATERSHED_MASK", "run.msk", uniform("1"));
    w.file("ELEVATION", "run.ele", grid([&](int r, int c) { return number(surface(v, r, c)); }));
    infiltration_cards(w, v);
    weather_cards(w, v);
    if (v[groundwater]) groundwater_cards(w, v);
    if (v[channels]) channel_cards(w, v);
    if (v[outputs]) output_cards(w, v, dir);
    if (v[interception]) {
        w.cards += "INTERCEPTION\n";
        w.file("STORAGE_CAPACITY", "storage.map", uniform("1.0"));
        w.file("INTERCEPTION_COEFF", "icoeff.map", uniform("0.5"));
    }
    if (v[retention]) w.cards += "RETENTION 2.0\n";
    if (v[overland_lakes]) overland_lake_cards(w);
    if (v[low_spots]) low_spot_cards(w);
    mapping_table(w, v);
    if (v[contaminants]) contaminant_cards(w, v);
    if (v[erosion]) erosion_cards(w, v);
    if (v[chan_quality]) chan_quality_cards(w, v);
    if (v[nutrients]) nutrient_cards(w, v);
    // No stage reads the overland point-source file: the card alone switches
    // the point-source step on.
    if (v[point_source]) w.file("OV_POINT_SOURCE", "ovpoint.txt", "1\n2 2 0.01\n");
    if (v[initial]) w.file("OV_INIT_DEPTH", "initdepth.map", uniform("0.004"));
    if (v[pvk_exchange]) {
        fs::create_directories(dir / "exchange");
        exchange_cards(w, v);
    }
    testing_support::write_file(dir / "run.prj", w.cards);
}

}  // namespace combination
