// The balance judge of the combination matrix (see balance_judge.h): each
// block of the summary is cut out between its heading and its error line, its
// "label value" lines are read, and the labels the judge knows are summed as
// inputs (initial storage included) or outputs (final storage included).
#include "balance_judge.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace combination {

namespace {

constexpr int in = 1, out = -1;

struct term {
    const char* label;  // as printed, without the trailing ':' or '='
    int sign;           // in: an input or initial storage; out: an output or final storage
};

struct entry {
    std::string label;
    double value = 0.0;
};

// A block's lines up to and including its error line.
struct block {
    std::string heading;
    std::vector<entry> entries;
    std::string error_line;
};

// Whether `token` is a printed number; a value the runtime prints as not a
// number or infinite (1.#IND, nan, inf) is read as NaN.
bool number_token(const std::string& token, double& x) {
    const char* start = token.c_str();
    char* end = nullptr;
    x = std::strtod(start, &end);
    if (end == start) return false;
    if (*end == '#') x = std::nan("");
    else if (*end != '\0' && *end != ',') return false;
    if (!std::isfinite(x)) x = std::nan("");
    return true;
}

// "label   value tail": the words before the first number make the label.
bool read_entry(const std::string& line, entry& e) {
    std::istringstream words(line);
    std::string word, label;
    while (words >> word) {
        double x = 0.0;
        if (number_token(word, x)) {
            while (!label.empty() && (label.back() == ':' || label.back() == '=' || label.back() == ' '))
                label.pop_back();
            e = {label, x};
            return !label.empty();
        }
        label += (label.empty() ? "" : " ") + word;
    }
    return false;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in_text(text);
    for (std::string line; std::getline(in_text, line);) lines.push_back(line);
    return lines;
}

// Every block that opens on a line holding `opening` and closes on the next
// line holding `closing`.
std::vector<block> blocks_of(const std::vector<std::string>& lines, const std::string& opening,
                             const std::string& closing) {
    std::vector<block> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(opening) == std::string::npos) continue;
        block b{lines[i], {}, {}};
        std::size_t j = i + 1;
        for (; j < lines.size() && lines[j].find(closing) == std::string::npos; ++j) {
            entry e;
            if (read_entry(lines[j], e)) b.entries.push_back(e);
        }
        if (j < lines.size()) b.error_line = lines[j];
        found.push_back(b);
        i = j;
    }
    return found;
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    const auto first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

std::string figure(double x) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.2f", x);
    return buf;
}

// Sums the block's known terms and tells what does not close: an imbalance
// above `share` of the inputs (plus the rounding of the printed terms, half
// of `resolution` each), a term that is not a number, or outputs or a final
// storage where every input and initial storage prints as zero.
std::string judge(const block& b, const std::vector<term>& terms, double share, double resolution,
                  const std::string& name) {
    double ins = 0.0, outs = 0.0;
    int counted = 0;
    std::string faults;
    for (const entry& e : b.entries)
        for (const term& t : terms) {
            if (e.label != t.label) continue;
            if (std::isnan(e.value)) faults += name + ": \"" + e.label + "\" is not a number\n";
            (t.sign == in ? ins : outs) += e.value;
            ++counted;
        }
    if (!faults.empty()) return faults;
    const double rounding = 0.5 * resolution * counted;
    const std::string printed = " (" + trimmed(b.heading) + "; printed: " + trimmed(b.error_line) + ")\n";
    if (ins <= 0.0 && outs > rounding)
        return name + ": outputs and final storage " + figure(outs) + " with no input or initial storage" + printed;
    if (std::fabs(ins - outs) > share * ins + rounding)
        return name + ": inputs and initial " + figure(ins) + ", outputs and final " + figure(outs) +
               ", imbalance " + figure(ins - outs) + printed;
    return {};
}

std::string judge_all(const std::vector<std::string>& lines, const std::string& opening, const std::string& closing,
                      const std::vector<term>& terms, double share, double resolution, const std::string& name) {
    std::string faults;
    for (const block& b : blocks_of(lines, opening, closing)) faults += judge(b, terms, share, resolution, name);
    return faults;
}

// The event's water: what the surface, the channels and the lakes held and
// received against what they lost and hold at its end.
const std::vector<term> event_water = {
    {"initial volume in lakes", in}, {"initial volume of overland flow", in}, {"initial volume in channels", in},
    {"inital liquid-equiv. volume of snow", in}, {"volume of total rainfall", in},
    {"volume of water exfiltrated", in}, {"volume of gw to chan", in}, {"volume of gw to lakes", in},
    {"volume of first-order chan inflow", in}, {"volume of stream point sources", in},
    {"volume of lake point sources", in}, {"volume from overland point sources", in},
    {"initial volume in pipe network", in}, {"volume of tile drain water", in},
    {"volume created in pipe network", in}, {"final volume in pipe network", out},
    {"volume of interception", out}, {"volume of direct evaporation", out}, {"volume of infiltrated water", out},
    {"volume of discharge", out}, {"volume of water from chan to gw", out},
    {"volume of water from lakes to gw", out}, {"volume of stream point sinks", out},
    {"volume of lake point sinks", out}, {"volume of lake evaporation", out}, {"volume remaining in lakes", out},
    {"volume remaining on surface", out}, {"final volume in channels (cu. m)", out},
    {"final volume of snow (cu. m)", out}};

// The run's water over every store: the soil's storage is kept by the
// redistribution and Richards methods (what the other methods infiltrate
// leaves the run), the aquifer's by the groundwater model (without it the
// water that passes to or from the ground leaves or enters the run).
std::vector<term> run_water(const values& v) {
    std::vector<term> t = {
        {"Initial volume on surface", in}, {"Initial volume in channels", in}, {"Initial volume in soils", in},
        {"Initial volume in soil over GAR soil depth", in}, {"Initial volume in groundwater", in},
        {"Initial volume in perennial lakes", in}, {"Initial volume in overland lakes", in},
        {"Total amount of precip", in},
        {"Total overland point sources", in}, {"Total first-order channel inflow", in},
        {"Total channel point sources", in}, {"Total flux of gw across bounds", in},
        {"Volume gained from specified head boundary", in}, {"Total water created in pipe network", in},
        {"Final volume in pipe network", out}, {"Final volume on surface", out},
        {"Final volume in overland lakes", out}, {"Final volume in channels", out}, {"Final volume in soils", out},
        {"Final volume in soil over GAR soil depth", out}, {"Final volume in groundwater", out},
        {"Final volume of snow", out}, {"Final volume in perennial lakes", out}, {"Total amount of discharge", out},
        {"Total amount of evaporation", out}, {"Volume of lake evap", out}, {"Total pumping from groundwater", out},
        {"Volume lost to specified slope boundary", out}, {"Volume lost to specified head boundary", out}};
    if (v[infiltration] != redistribution && v[infiltration] != richards)
        t.push_back({"Total amount of infiltration", out});
    if (v[groundwater]) {
        t.push_back({"Total downward flux from unsaturated zone", out});
        t.push_back({"Total recharge inputs to groundwater", in});
    } else {
        t.insert(t.end(), {{"Total downward flux from unsaturated zone", out}, {"Total flux from river to gw", out},
                           {"Total flux from lakes to gw", out}, {"Total flux from gw to river", in},
                           {"Total flux from gw to lakes", in}});
    }
    return t;
}

// The constituent blocks; the event's and the run's labels of a term differ
// in some blocks, and both are listed.
const std::vector<term> overland_mass = {
    {"Initial Mass on Overland", in}, {"Point source mass gain", in}, {"Exfiltration mass gain", in},
    {"Precipitation mass gain", in}, {"Uptake from soil", in}, {"Final Mass on Overland", out},
    {"Mass loss to infiltration", out}, {"Mass loss to stream", out}, {"Outlet mass flux", out},
    {"Mass decay loss", out}, {"Lateral flow to lake", out}, {"Flux to lake", out}};
const std::vector<term> channel_mass = {
    {"Initial Mass in Channels", in}, {"Mass gain from overland", in}, {"Point source mass gain", in},
    {"Flux from lake", in}, {"Flow from lake to channel", in}, {"Groundwater mass gain/loss", in},
    {"Final Mass in Channels", out}, {"Exchange with lake", out}, {"Exchange with lakes (-)", out},
    {"Flux to lake", out}, {"Flows to lake", out}, {"Outlet mass flux", out}, {"Mass decay loss", out}};
const std::vector<term> lake_mass = {
    {"Initial Mass in Lakes", in}, {"Mass gain from overland", in}, {"Mass channel trib inflow", in},
    {"Lake inflow mass", in}, {"Lake chan exchange mass", in}, {"Lake chan cell exchange", in},
    {"Point source mass gain", in}, {"Groundwater mass gain/loss", in}, {"Precip mass flux", in},
    {"Precip Mass", in}, {"Final Mass in Lakes", out}, {"Mass lake outlet flow", out},
    {"Lake outflow mass", out}, {"Mass decay loss", out}};
const std::vector<term> global_mass = {
    {"Total initial mass", in}, {"Point source inputs", in}, {"Precipitation inputs", in},
    {"Soil entrainment inputs", in}, {"GW flux", in}, {"Total final Mass", out}, {"Outlet mass flux", out},
    {"Mass decay loss", out}, {"Mass loss to infiltration", out}};

// A size class of erosion mode 1 over land: what was eroded (and, in a run of
// several events, what the last one left) is in suspension, deposited, in the
// streams or gone.
const std::vector<term> overland_sediment = {{"Initial in Suspension", in}, {"Initial Deposition", in},
                                             {"Erosion", in},           {"Total in Suspension", out},
                                             {"Deposition", out},       {"Loss to stream", out},
                                             {"Exiting watershed", out}};
// Wash load that settled in a dry node left the wash load for the bed sand.
const std::vector<term> channel_sand = {{"Initial quantity of sand in channels", in},
                                        {"Total sand transported into channels", in},
                                        {"Total wash-load settled in dry channels", in},
                                        {"Final volume of sand in channels", out},
                                        {"Total sand runoff at watershed outlet", out},
                                        {"Total sand settled in lakes", out}};
const std::vector<term> channel_wash = {{"Initial wash-load in channels", in},
                                        {"Total wash-load (silt+clay) into channels", in},
                                        {"Total wash-load remaining in suspension", out},
                                        {"Total wash-load runoff at watershed outlet", out},
                                        {"Total wash-load settled in lakes", out},
                                        {"Total wash-load settled in dry channels", out}};

// The printed errors, beside the sums: each within the tolerance, a balance
// flagged for having no input failing.
std::string printed_errors(const std::string& summary, const values& v) {
    std::string faults;
    const auto check = [&](const std::string& label, double tolerance, bool required) {
        bool seen = false;
        for (const std::string& line : lines_of(summary)) {
            const auto at = line.find(label);
            if (at == std::string::npos) continue;
            seen = true;
            double x = 0.0;
            std::istringstream rest(line.substr(at + label.size()));
            std::string word;
            const bool read = static_cast<bool>(rest >> word) && number_token(word, x);
            if (line.find("NO INPUT") != std::string::npos || !read || !(std::fabs(x) <= tolerance))
                faults += trimmed(line) + "\n";
        }
        if (!seen && required) faults += "no line \"" + label + "\"\n";
    };
    constexpr double percent = 100.0 * water_tolerance;
    check("Overall mass balance error =", percent, true);
    check("Mass balance error of surface components =", percent, true);
    check("Richard equation mass balance error", percent, false);
    check("Single layer soil moisture mass balance =", percent, false);
    check("Contam mass balance error", 100.0 * mass_tolerance, false);
    check("Overland erosion mass balance error", 100.0 * mass_tolerance, v[erosion] != no_erosion);
    // Channel sediment is routed, and balanced, only in erosion mode 1; in mode 2 the
    // size classes travel through the channels as constituents.
    check("Overall channel sediment mass cons. error:", 100.0 * mass_tolerance, erosion_mode1(v) && v[channels]);
    return faults;
}

// The water of each event (`expected_events` of them).
std::string event_faults(const std::vector<std::string>& lines, int expected_events) {
    const std::vector<block> events =
        blocks_of(lines, "Note: all volumes in cubic meters.", "mass conservation error:");
    std::string faults;
    const auto event_count = static_cast<std::size_t>(expected_events);
    if (events.size() != event_count)
        faults += std::to_string(events.size()) + " event water balances, not " + std::to_string(event_count) + "\n";
    for (const block& b : events) faults += judge(b, event_water, water_tolerance, 0.1, "event water");
    return faults;
}

// The water of each event (`expected_events` of them) and of the run.
std::string water_faults(const std::vector<std::string>& lines, const values& v, int expected_events) {
    std::vector<block> run =
        blocks_of(lines, "GLOBAL MASS BALANCE CALCULATIONS", "Mass balance error of surface components");
    std::string faults = event_faults(lines, expected_events);
    if (run.size() != 1) faults += std::to_string(run.size()) + " run water balances, not 1\n";
    for (const block& b : run) faults += judge(b, run_water(v), water_tolerance, 0.1, "run water");
    return faults;
}

}  // namespace

std::string balance_faults(const std::string& summary, const values& v) {
    return balance_faults(summary, v, long_term(v) ? 2 : 1);
}

std::string event_water_faults(const std::string& summary, int events) {
    return event_faults(lines_of(summary), events);
}

std::string balance_faults(const std::string& summary, const values& v, int events) {
    const std::vector<std::string> lines = lines_of(summary);
    std::string faults = printed_errors(summary, v) + water_faults(lines, v, events);
    const std::string error_line = "Contam mass balance error";
    faults += judge_all(lines, "Overland Contaminant Transport Summary for", error_line, overland_mass,
                        mass_tolerance, 0.01, "overland mass");
    faults += judge_all(lines, "Channel Contaminant Transport Summary for", error_line, channel_mass, mass_tolerance,
                        0.01, "channel mass");
    faults += judge_all(lines, "Lake Contaminant Transport Summary for", error_line, lake_mass, mass_tolerance, 0.01,
                        "lake mass");
    faults += judge_all(lines, "Contaminant Transport Global Summary for", error_line, global_mass, mass_tolerance,
                        0.01, "global mass");
    if (erosion_mode1(v))
        faults += judge_all(lines, "Overland Erosion Summary for Sediment Size", "Overland erosion mass balance error",
                            overland_sediment, mass_tolerance, 0.01, "overland sediment");
    const std::string channel_error = "Overall channel sediment mass cons. error:";
    faults += judge_all(lines, "Channel sediment routing mass quantities:", channel_error, channel_sand,
                        mass_tolerance, 0.1, "channel sand");
    faults += judge_all(lines, "Channel sediment routing mass quantities:", channel_error, channel_wash,
                        mass_tolerance, 0.1, "channel wash");
    return faults;
}

}  // namespace combination
