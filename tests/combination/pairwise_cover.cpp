// A fixed-seed covering of every pair of factor values: projects are added one
// at a time, each fixing the first pair no project holds yet and choosing the
// other values among random candidates so that it holds the most new pairs.
// A refused project counts only for the pairs that give its refusal.
#include <cstdint>
#include <random>
#include <utility>

#include "combination_projects.h"

namespace combination {

namespace {

constexpr int counts[factor_count] = {3, 5, 4, 2, 3, 3, 2, 2, 2, 2, 2, 2, 3, 5, 2, 2, 2, 2, 2, 2};

const char* const words[factor_count][5] = {
    {"explicit", "ade", "adepc"},
    {"noinf", "ga", "redist", "layered", "richards"},
    {"unif", "gages", "ltpen", "ltdear"},
    {"", "gw"},
    {"", "chan", "lakenet"},
    {"", "maps", "datasets"},
    {"", "icpt"},
    {"", "reten"},
    {"", "snow"},
    {"", "olakes"},
    {"", "lowspots"},
    {"", "pvk"},
    {"", "contam", "contam2"},
    {"", "ero1m2", "ero1m3", "ero2m2", "ero2m3"},
    {"", "chanq"},
    {"", "ntr"},
    {"", "ovpoint"},
    {"", "chanpoint"},
    {"", "init"},
    {"", "decay"},
};

// The pairs whose two values alone make the card checks refuse a project.
bool refusing_pair(int f, int a, int g, int b) {
    if (f > g) return refusing_pair(g, b, f, a);
    if (f == infiltration && g == weather)
        return b >= long_term_penman && a != redistribution && a != richards;
    if (f == weather && g == pvk_exchange) return a == uniform_rain && b == 1;
    if (f == infiltration && g == groundwater) return a == no_infiltration && b == 1;
    if (f == overland_lakes && (g == contaminants || g == nutrients)) return a == 1 && b >= 1;
    if (f == channels && (g == contaminants || g == nutrients)) return a == lake_network && b >= 1;
    if (f == channels && g == erosion) return a == lake_network && (b == mode2_method2 || b == mode2_method3);
    return f == groundwater && g == pvk_exchange && a == 1 && b == 1;
}

// Index of value `a` of factor `f` among all values.
int slot(int f, int a) {
    int s = 0;
    for (int i = 0; i < f; ++i) s += counts[i];
    return s + a;
}

constexpr int slot_count = [] {
    int n = 0;
    for (const int c : counts) n += c;
    return n;
}();

struct pair_set {
    std::vector<char> held = std::vector<char>(slot_count * slot_count, 0);
    char& at(int f, int a, int g, int b) {
        return held[static_cast<std::size_t>(slot(f, a) * slot_count + slot(g, b))];
    }
};

// The refusal that values a of factor f and b of factor g give alone.
std::string pair_refusal(int f, int a, int g, int b) {
    values u{};
    u[f] = a;
    u[g] = b;
    return refusal(u);
}

// Calls `visit(f, a, g, b)` for each pair the project counts for: a refused
// project counts for the pairs whose own refusal is the one it meets.
template <class Visit>
void pairs_of(const values& v, Visit visit) {
    const std::string refused = refusal(v);
    for (int f = 0; f < factor_count; ++f)
        for (int g = f + 1; g < factor_count; ++g)
            if (refused.empty() ||
                (refusing_pair(f, v[f], g, v[g]) && pair_refusal(f, v[f], g, v[g]) == refused))
                visit(f, v[f], g, v[g]);
}

// Whether refusal() or normalised() reads the factor. The others take any
// value in any project, so only these factors' values are tried.
bool ruled(int f) {
    return f == infiltration || f == weather || f == groundwater || f == snow || f == overland_lakes ||
           f == pvk_exchange || f == contaminants || f == nutrients || f == channels || f == chan_point ||
           f == erosion || f == chan_quality;
}

// Whether some accepted project holds value a of factor f and b of factor g:
// the values of the other ruled factors are tried in turn until one is.
bool accepted_with(int f, int a, int g, int b) {
    values v{};
    v[f] = a;
    v[g] = b;
    for (;;) {
        const values n = normalised(v);
        if (n[f] == a && n[g] == b && refusal(n).empty()) return true;
        int h = 0;
        for (; h < factor_count; ++h) {
            if (!ruled(h) || h == f || h == g) continue;
            if (++v[h] < counts[h]) break;
            v[h] = 0;
        }
        if (h == factor_count) return false;
    }
}

// Every pair some project can count for: held by an accepted project, or
// giving a refusal of its own.
pair_set reachable_pairs() {
    pair_set r;
    for (int f = 0; f < factor_count; ++f)
        for (int g = f + 1; g < factor_count; ++g)
            for (int a = 0; a < counts[f]; ++a)
                for (int b = 0; b < counts[g]; ++b)
                    r.at(f, a, g, b) = (refusing_pair(f, a, g, b) && !pair_refusal(f, a, g, b).empty()) ||
                                       accepted_with(f, a, g, b);
    return r;
}

std::string name_of(int index, const values& v) {
    std::string name = "p" + std::to_string(index / 10) + std::to_string(index % 10);
    for (int f = 0; f < factor_count; ++f)
        if (*words[f][v[f]]) name += std::string("_") + words[f][v[f]];
    return name;
}

}  // namespace

int value_count(int f) { return counts[f]; }

values normalised(values v) {
    if (!long_term(v)) v[snow] = 0;
    if (!v[channels]) v[chan_point] = 0;
    return v;
}

std::string refusal(const values& v) {
    if (long_term(v) && v[infiltration] != redistribution && v[infiltration] != richards)
        return "Error: For long-term simulations, you must specify the redistribution form";
    if (v[groundwater] && v[pvk_exchange]) return "Error: Groundwater simulations in ZORVA within the PVK environment";
    if (v[weather] == uniform_rain && v[pvk_exchange])
        return "Error: a run in the PVK environment (card PVK) takes its events from a precipitation file";
    if (v[groundwater] && v[infiltration] == no_infiltration)
        return "Error: GW_SIMULATION needs an infiltration method card (GREEN_AMPT, INF_REDIST, INF_LAYERED_SOIL "
               "or INF_RICHARDS)";
    if (v[overland_lakes] && v[nutrients])
        return "Error: the nutrient species (card NUTRIENTS) travel as overland constituents, which are not carried "
               "into or out of overland lakes (card OVERLAND_LAKE_MAP)";
    if (v[overland_lakes] && v[contaminants])
        return "Error: overland constituent transport (card OV_CON_TRANS) does not carry constituents into or out "
               "of overland lakes (card OVERLAND_LAKE_MAP)";
    if (v[channels] == lake_network && (v[contaminants] || v[nutrients] || erosion_mode2(v)) && !v[chan_quality])
        return "Error: overland constituent transport (card OV_CON_TRANS) with channel-network lakes needs the "
               "lakes' constituents of channel constituent transport (card CHAN_CON_TRANS)";
    return {};
}

std::vector<project> matrix() {
    pair_set wanted = reachable_pairs();
    pair_set held;
    std::mt19937 random(20261217u);
    std::vector<project> projects;
    for (;;) {
        int pf = -1, pa = 0, pg = 0, pb = 0;
        for (int f = 0; f < factor_count && pf < 0; ++f)
            for (int g = f + 1; g < factor_count && pf < 0; ++g)
                for (int a = 0; a < counts[f] && pf < 0; ++a)
                    for (int b = 0; b < counts[g] && pf < 0; ++b)
                        if (wanted.at(f, a, g, b) && !held.at(f, a, g, b)) pf = f, pa = a, pg = g, pb = b;
        if (pf < 0) return projects;
        values best{};
        int best_gain = -1;
        // Every wanted pair is held by some project, so the search ends.
        for (int tries = 0; tries < 60 || best_gain < 0; ++tries) {
            values v{};
            for (int f = 0; f < factor_count; ++f)
                v[f] = static_cast<int>(random() % static_cast<std::uint32_t>(counts[f]));
            v[pf] = pa;
            v[pg] = pb;
            v = normalised(v);
            bool holds_it = false;
            int gain = 0;
            pairs_of(v, [&](int f, int a, int g, int b) {
                holds_it |= f == pf && a == pa && g == pg && b == pb;
                gain += wanted.at(f, a, g, b) && !held.at(f, a, g, b);
            });
            if (holds_it && gain > best_gain) best = v, best_gain = gain;
        }
        pairs_of(best, [&](int f, int a, int g, int b) { held.at(f, a, g, b) = 1; });
        projects.push_back({best, name_of(static_cast<int>(projects.size()) + 1, best)});
    }
}

}  // namespace combination
