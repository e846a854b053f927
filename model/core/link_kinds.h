// Link type codes of the channel network (`link_type`, `link_type_og`) and
// the groups of links the readers, the routing, the transport and the
// writers test. The card form of the channel input file gives trapezoid,
// subsurface_trapezoid, erodible_trapezoid, breakpoint, erodible_breakpoint,
// lake and structure; the positional form takes the code from the file and
// knows the further codes below; the routing's lake capture turns a link a
// lake has taken whole into lake_taken (its code as read stays in
// link_type_og). Included by every file that tests a link's type.
#pragma once

namespace zorva {

namespace link_code {

inline constexpr int trapezoid = 1;              // TRAPEZOID
inline constexpr int positional_structure = 2;   // the positional form's structure link
inline constexpr int lake = 4;                   // LAKE
inline constexpr int subsurface_trapezoid = 12;  // SUBSURFACE_TRAPEZOID
inline constexpr int breakpoint = 20;            // BREAKPOINT
inline constexpr int erodible_breakpoint = 21;   // BREAK_ERODE
inline constexpr int erodible_trapezoid = 30;    // TRAP_ERODE
inline constexpr int other_erodible_trapezoid = 31;  // set up as erodible_trapezoid (no card gives it)
inline constexpr int structure = 40;             // STRUCTURE
inline constexpr int lake_taken = 44;            // a link a rising lake has taken whole

// Further codes of the positional form, each with the node line its reader takes.
inline constexpr int positional_trapezoid_given_n = 3;  // trapezoid line, Manning value kept as given
inline constexpr int positional_nodes_only_5 = 5;        // nodes without node lines
inline constexpr int positional_nodes_only_6 = 6;
inline constexpr int positional_table = 8;               // a section table and bed elevation
inline constexpr int positional_two_slope_trapezoid = 9;
inline constexpr int positional_slot_trapezoid = 10;
inline constexpr int positional_slot_table = 11;
inline constexpr int positional_subsurface_table = 13;

}  // namespace link_code

// A channel-network lake link, or a link a lake has taken whole: lake water.
inline bool lake_link(int type) { return type == link_code::lake || type == link_code::lake_taken; }

// A hydraulic structure link, of either form.
inline bool structure_link(int type) {
    return type == link_code::structure || type == link_code::positional_structure;
}

// Links whose nodes the channel routing steps: neither lake water nor a
// structure of the card form (the positional form's structure code routes).
inline bool routable_link(int type) {
    return type != link_code::lake && type != link_code::structure && type != link_code::lake_taken;
}

// Links whose nodes hold constituents: neither lake water nor a structure.
inline bool constituent_link(int type) { return !lake_link(type) && !structure_link(type); }

// Links whose bed the channel sediment routing erodes.
inline bool erodible_link(int type) {
    return type == link_code::erodible_trapezoid || type == link_code::erodible_breakpoint;
}

// The two section families of the card form: trapezoids and break-point tables.
inline bool trapezoid_section_link(int type) {
    return type == link_code::trapezoid || type == link_code::subsurface_trapezoid ||
           type == link_code::erodible_trapezoid;
}
inline bool table_section_link(int type) {
    return type == link_code::breakpoint || type == link_code::erodible_breakpoint;
}
inline bool section_link(int type) { return trapezoid_section_link(type) || table_section_link(type); }

}  // namespace zorva
