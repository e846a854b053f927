// Channel input file, card form: the header, the global cards, the link
// arrays they size, and the order of the passes over the file (see
// channel_input.h). Called by the channel network set-up.
#include "model/input/channel_input.h"

#include <cctype>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/model_state.h"
#include "model/input/channel_dimensions.h"
#include "model/input/channel_lakes.h"
#include "model/input/channel_read.h"
#include "model/input/grid_stream.h"

namespace zorva {

namespace {

bool fatal() { return err_rec.fatal != 0; }

// True when the first word of the first line begins with "zorva_chan" (any case).
bool card_form_header(std::FILE* in) {
    std::string line, word;
    if (!read_whole_line(line, in) || !next_word(word, line)) return false;
    // The length is checked so that a shorter word fails at once; a longer one such as
    // "Zorva_Chan2" passes, because only its first ten characters are compared.
    if (word.size() < 10) return false;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes.
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word.compare(0, 10, "zorva_chan") == 0;
}

void premature_end_of_globals(const chan_reader& r) {
    rt::print(
        "Premature end-of-file in the channel input file.\n"
        "The channel input file does not contain all the required parameter cards.\n"
        "These include: ALPHA, BETA, THETA, DX, LINKS, and MAXNODES.\n"
        "Repair your channel input file and try again.  These cards must appear at\n"
        "The beginning of the file before and COORD or LINK cards.\n"
        "Program terminated in read_chan_input.\n");
    refuse_at_channel_line(r, r.line_number);
}

// Reads lines until five of ALPHA, BETA, THETA, LINKS and MAXNODES were seen.
bool read_global_cards(chan_reader& r) {
    model_state& s = r.s;
    int seen = 0;
    chan_card_code code{};
    while (seen < 5) {
        if (!next_card(r, code)) {
            premature_end_of_globals(r);
            return false;
        }
        switch (code) {
            case card_alpha: next_double(r.line, s.channel.chan_alpha); break;
            case card_beta: next_double(r.line, s.channel.chan_beta); break;
            case card_theta: next_double(r.line, s.channel.chan_theta); break;
            case card_links: next_int(r.line, s.channel.nlinks); break;
            case card_maxnodes: next_int(r.line, s.channel.max_nodes); break;
            // Inside the switch, continue acts on the while loop, so another card is passed over
            // without reaching the increment of seen.
            default: continue;
        }
        ++seen;
    }
    // Both counts size every later table and bound the link and node numbers, so they are checked
    // before take_channel_dimensions, which expects at least 1 of each.
    if (s.channel.nlinks < 1 || s.channel.max_nodes < 1) {
        refuse_input("Error: the channel input file %s gives LINKS %d and MAXNODES %d; both must be at least 1.\n",
                     s.run.options.channel_input.c_str(), s.channel.nlinks, s.channel.max_nodes);
        return false;
    }
    return true;
}

// The per-link arrays sized by the global cards.
void alloc_link_arrays(chan_reader& r) {
    model_state& s = r.s;
    // link_dim is nlinks + 1, so entries 1..nlinks can be used directly by link number. It is set
    // by take_channel_dimensions, which must therefore have succeeded first.
    const int n = s.channel.link_dim;
    for (auto* a : {&s.channel.link_type, &s.channel.link_ref, &s.channel.nuslinks, &s.channel.dslink, &s.channel.nx1,
                    &s.channel.link_nodes, &s.channel.nx1_og})
        alloc_1d_int(n, *a);
    alloc_1d_double(n, s.channel.inv_mannings_n);
    alloc_1d_double(n, s.channel.link_dx);
    alloc_1d_int(n, s.channel.break_erode_index);
    alloc_1d_double(n, r.link_mannings);
    alloc_1d_double(n, r.link_k_river);
    alloc_1d_double(n, r.link_m_river);
    alloc_1d_int(n, r.link_sections);
    alloc_1d_int(n, r.link_mannings_given);
    alloc_1d_int(n, r.link_line);
    s.channel.table_num = alloc_2d_int(s.channel.node_dim, s.channel.link_dim);
    if (!s.channel.table_num) rt::print("Error allocating memory for variable %s\n", "table_num");
}

// Passes after the counting pass, each ended by a test of the fatal flag.
bool read_after_counting(chan_reader& r) {
    model_state& s = r.s;
    rewind_channel_file(r);
    // A pass can fail through its return value or through the fatal flag, so both are tested
    // before the next pass builds on its results.
    if (!mark_breakpoint_sections(r) || fatal()) return false;
    if (!read_channel_network(r) || fatal()) return false;
    // The sections need a pass of their own, made only when the earlier passes found links that
    // use breakpoint or break-erode sections.
    if (r.breakpoint_links + r.break_erode_links > 0) {
        rewind_channel_file(r);
        if (!read_breakpoint_sections(r) || fatal()) return false;
    }
    set_computational_nodes(s);
    if (s.channel.non_ortho_channels) {
        read_grid_stream_file(s, s.channel.stream_cell_fp.get());
        if (fatal()) return false;
    }
    if (s.channel.lakes_on) {
        rewind_channel_file(r);
        // The lake reader sizes its arrays from these results of the counting pass, so they must
        // be final by now.
        const lake_counts counts{r.max_numpts, r.mlake_seen != 0};
        if (!read_chan_lakes(s, r.in, counts) || fatal()) return false;
    }
    // Done last, so that the copy is taken only of a network which all the passes above accepted.
    copy_network_as_read(s);
    return true;
}

}  // namespace

// Leaves the card's line in r.line, from which the caller reads the values. The line number rises
// only after a successful read, so at the end of the file it still names the last line read.
bool next_card(chan_reader& r, chan_card_code& code) {
    if (!read_whole_line(r.line, r.in)) return false;
    ++r.line_number;
    code = chan_keyword_id(r.line);
    return true;
}

void rewind_channel_file(chan_reader& r) {
    std::rewind(r.in);
    // Zero, because next_card adds 1 for each line it reads and the first line must come out as 1.
    r.line_number = 0;
    // Forgetting the link and node makes need_link and need_node work afresh in each pass;
    // otherwise a card ahead of the first LINK would be credited to the last link of the pass
    // before.
    r.current_link = 0;
    r.current_node = 0;
}

void refuse_channel_line(const chan_reader& r, const char* what) {
    refuse_input("Error: %s (line %d of the channel input file %s).\n", what, r.line_number,
                 r.s.run.options.channel_input.c_str());
}

// Prints only the place, as the second half of a message already printed. The line is passed in,
// so it need not be the one the reader is at.
void refuse_at_channel_line(const chan_reader& r, int line) {
    refuse_input("(%s, line %d)\n", r.s.run.options.channel_input.c_str(), line);
}

bool take_link_card(chan_reader& r, chan_card_code card) {
    int link = 0;
    next_int(r.line, link);
    // Link numbers index the per-link arrays, so the range is checked before current_link changes.
    // With LINKS 4, a card naming link 5 is refused and current_link stays as it was.
    if (link < 1 || link > r.s.channel.nlinks) {
        const std::string what = std::string("the ") + chan_card_word(card) + " card names link " +
                                 std::to_string(link) + ", outside 1.." + std::to_string(r.s.channel.nlinks) +
                                 " (LINKS)";
        refuse_channel_line(r, what.c_str());
        return false;
    }
    r.current_link = link;
    // Keeps the line of a link's first LINK card; later cards for the same link leave it alone.
    // The array is empty until alloc_link_arrays has run, hence the test before indexing.
    if (card == card_link && !r.link_line.empty() && r.link_line[link] == 0) r.link_line[link] = r.line_number;
    return true;
}

bool take_node_card(chan_reader& r, chan_card_code card) {
    int node = 0;
    next_int(r.line, node);
    // The bound is MAXNODES, the same for every link, and not the number of nodes of the current
    // link.
    if (node < 1 || node > r.s.channel.max_nodes) {
        const std::string what = std::string("the ") + chan_card_word(card) + " card of link " +
                                 std::to_string(r.current_link) + " names node " + std::to_string(node) +
                                 ", outside 1.." + std::to_string(r.s.channel.max_nodes) + " (MAXNODES)";
        refuse_channel_line(r, what.c_str());
        return false;
    }
    r.current_node = node;
    return true;
}

bool need_link(chan_reader& r, chan_card_code card) {
    if (r.current_link > 0) return true;
    const std::string what = std::string("the ") + chan_card_word(card) + " card stands before any LINK card";
    refuse_channel_line(r, what.c_str());
    return false;
}

bool need_node(chan_reader& r, chan_card_code card) {
    // The link is checked first, so the message below can name a real link.
    if (!need_link(r, card)) return false;
    if (r.current_node > 0) return true;
    const std::string what = std::string("the ") + chan_card_word(card) + " card of link " +
                             std::to_string(r.current_link) + " stands before any NODE card";
    refuse_channel_line(r, what.c_str());
    return false;
}

bool channel_file_card_form(std::FILE* in) {
    if (!in) return false;
    std::rewind(in);
    return card_form_header(in);
}

int read_chan_input(model_state& state, std::FILE* in) {
    model_state& s = state;
    s.transport.chan_sed_routing = 0;
    if (!in) {
        refuse_input("Error: the channel input file %s is not open.\n", s.run.options.channel_input.c_str());
        return 0;
    }
    std::rewind(in);
    // The test has already used up the first line, but the positional reader rewinds the file
    // itself.
    if (!card_form_header(in)) return read_chan_positional(s, in);
    chan_reader r(s, in);
    // The header line was read without next_card, so it is counted here to keep the line numbers
    // in messages right.
    r.line_number = 1;
    // The order matters: the global cards supply the counts, and the size check must accept them
    // before alloc_link_arrays allocates by them.
    if (!read_global_cards(r) || !take_channel_dimensions(s)) return 0;
    r.counted_from = r.line_number + 1;
    alloc_link_arrays(r);
    if (!count_channel_cards(r) || fatal()) return 0;
    if (!read_after_counting(r)) return 0;
    // A refused file also returns 0, so the caller must look at the fatal flag to tell it from a
    // file without MLAKE cards.
    return r.mlake_seen;
}

}  // namespace zorva
