// Positional form of the channel input file: leading values, one link line
// per link and one node block per link, read with formatted input. Link
// codes the form cannot route are refused; link numbers, node counts and
// upstream counts are checked before they address an array. Called by
// read_chan_input when the file lacks the card header.
#include <cctype>
#include <string>

#include "common/number_read.h"
#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/link_kinds.h"
#include "model/core/model_state.h"
#include "model/input/channel_dimensions.h"
#include "model/input/channel_input.h"
#include "model/input/channel_lakes.h"
#include "model/input/channel_read.h"
#include "model/input/channel_setup.h"

namespace zorva {

namespace {

constexpr int max_positional_upstream = 3;

// Formatted input ("%d", "%lf"): blanks skipped, the longest number at the
// front of the next word taken; the stream stays before a word that does not
// begin with a number, so every later value fails as well.
class number_scanner {
public:
    explicit number_scanner(std::FILE* in) : in_(in) {}

    template <class T>
    bool scan(T& value) {
        int ch = std::fgetc(in_);
        while (ch != EOF && std::isspace(ch)) ch = std::fgetc(in_);
        if (ch == EOF) return false;
        std::ungetc(ch, in_);
        const long start = std::ftell(in_);
        std::string word;
        for (ch = std::fgetc(in_); ch != EOF && !std::isspace(ch); ch = std::fgetc(in_))
            word.push_back(static_cast<char>(ch));
        std::size_t used = 0;
        const bool ok = convert(word, value, used);
        std::fseek(in_, start + static_cast<long>(ok ? used : 0), SEEK_SET);
        return ok;
    }

    void skip_rest_of_line() {
        int ch = std::fgetc(in_);
        while (ch != EOF && ch != '\n') ch = std::fgetc(in_);
    }

private:
    static bool convert(const std::string& word, double& value, std::size_t& used) {
        return rt::read_decimal(word, value, used);
    }
    static bool convert(const std::string& word, int& value, std::size_t& used) {
        long v = 0;
        if (!rt::read_integer(word, v, used) || v < -2147483647L - 1 || v > 2147483647L) return false;
        value = static_cast<int>(v);
        return true;
    }

    std::FILE* in_;
};

// Integers at the front of a line, as "%d %d ..." converts them; the count converted.
int line_ints(const std::string& line, int* out, int count) {
    std::size_t pos = 0;
    for (int k = 0; k < count; ++k) {
        while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
        long v = 0;
        std::size_t used = 0;
        if (!rt::read_integer(std::string_view(line).substr(pos), v, used)) return k;
        out[k] = static_cast<int>(v);
        pos += used;
    }
    return count;
}

// True when the fifth line begins with two integers (the short variant).
bool short_variant(std::FILE* in) {
    std::rewind(in);
    std::string line;
    for (int k = 0; k < 5; ++k)
        if (!read_whole_line(line, in)) return false;
    int two[2] = {0, 0};
    return line_ints(line, two, 2) == 2;
}

struct positional_read {
    model_state& s;
    number_scanner scan;
    double last_m = 0.0;  // Manning value of the last node line read
};

// The leading values; gives the node spacing of every link.
double read_leading_values(positional_read& p, bool short_form) {
    model_state& s = p.s;
    double spacing = 0.0, unused = 0.0;
    if (short_form) {
        s.channel.chan_alpha = s.channel.chan_beta = s.channel.chan_theta = 1.0;
        p.scan.scan(spacing);
        p.scan.scan(s.channel.chan_time_step);
    } else {
        p.scan.scan(s.channel.chan_alpha);
        p.scan.scan(s.channel.chan_beta);
        p.scan.scan(s.channel.chan_theta);
        p.scan.scan(spacing);
        p.scan.scan(s.channel.chan_time_step);
        p.scan.scan(unused);
        p.scan.scan(unused);
    }
    p.scan.scan(s.channel.nlinks);
    p.scan.scan(s.channel.max_nodes);
    return spacing;
}

bool refuse_link_line(const model_state& s, int l, const std::string& what) {
    refuse_input("Error: link line %d of the channel input file %s %s.\n", l, s.run.options.channel_input.c_str(),
                 what.c_str());
    return false;
}

// The codes whose cross sections the routing knows and this form describes in
// full: a trapezoid, with bed exchange or with an erodible bed. Lakes, break
// points, structures and the further positional codes have no section here.
bool positional_routable(int type) {
    return type == link_code::trapezoid || type == link_code::subsurface_trapezoid ||
           type == link_code::erodible_trapezoid;
}

bool in_links(const model_state& s, int link) { return link >= 0 && link <= s.channel.nlinks; }

bool read_link_line(positional_read& p, std::FILE* in, int l) {
    model_state& s = p.s;
    std::string line;
    read_whole_line(line, in);
    int v[7] = {0, 0, 0, 0, 0, 0, 0};
    line_ints(line, v, 7);
    s.channel.link_type[l] = v[1];
    if (!positional_routable(v[1]))
        return refuse_link_line(s, l, "has link code " + std::to_string(v[1]) +
                                          ", which the positional form cannot route (it routes codes 1, 12 and "
                                          "30); give the network in the card form");
    const int n = v[2];
    if (n < 0 || n > max_positional_upstream)
        return refuse_link_line(s, l, "gives " + std::to_string(n) + " upstream links; at most 3 are allowed");
    const int down = n == 3 ? v[6] : v[5];
    const int positions = n == 3 ? 3 : 2;
    for (int k = 1; k <= positions; ++k) {
        const int up = v[2 + k];
        if (!in_links(s, up) || (k <= n && up == 0))
            return refuse_link_line(s, l, "names upstream link " + std::to_string(up) + ", outside 1.." +
                                              std::to_string(s.channel.nlinks));
        s.channel.uslinks[l][k] = up;
    }
    if (!in_links(s, down))
        return refuse_link_line(s, l, "names downstream link " + std::to_string(down) + ", outside 0.." +
                                          std::to_string(s.channel.nlinks));
    s.channel.nuslinks[l] = n;
    s.channel.dslink[l] = down;
    return true;
}

bool any_link_of(const model_state& s, int type) {
    for (int l = 1; l <= s.channel.nlinks; ++l)
        if (s.channel.link_type[l] == type) return true;
    return false;
}

void alloc_node_arrays(model_state& s) {
    auto table = [&s](array2d<double>& a, const char* label) { alloc_node_link_table(s, a, label); };
    if (s.channel.stream_loss) {
        table(s.channel.Krb, "Krb");
        table(s.channel.Mrb, "Mrb");
    }
    alloc_1d_int(s.channel.link_dim, s.channel.link_nodes);
    alloc_1d_int(s.channel.link_dim, s.channel.nx1);
    alloc_1d_int(s.channel.link_dim, s.channel.link_ref);
    table(s.channel.yp, "yp");
    table(s.channel.qp, "qp");
    // The discharge volume of each node, which the routing sums for the
    // channel constituents as for a card-form file.
    table(s.channel.qp_vol, "qp_vol");
    table(s.channel.bottom, "bottom");
    table(s.channel.bankfull_dep, "bankfull_dep");
    table(s.channel.bel, "bel");
    table(s.channel.sslope, "sslope");
    table(s.channel.sslope2, "sslope2");
    alloc_1d_double(s.channel.link_dim, s.channel.inv_mannings_n);
    if (any_link_of(s, link_code::erodible_trapezoid)) {
        s.channel.table_num = alloc_2d_int(s.channel.node_dim, s.channel.link_dim);
        if (!s.channel.table_num) rt::print("Error allocating memory for variable %s\n", "table_num");
        table(s.channel.max_eros, "max_eros");
        s.transport.chan_sed_routing = 1;
    }
}

template <class... T>
void scan_all(number_scanner& in, T&... values) {
    ((void)in.scan(values), ...);
}

// One node line of link l at node n: the Manning value, the trapezoid, and
// for a link with bed exchange (12) the bed conductivity and thickness, for
// an erodible link (30) the erodible depth before the bed elevation.
void read_node_line(positional_read& p, int n, int l) {
    model_state& s = p.s;
    number_scanner& in = p.scan;
    double m = 0.0, krb = 0.0, mrb = 0.0;
    const int type = s.channel.link_type[l];
    if (type == link_code::subsurface_trapezoid)
        scan_all(in, m, s.channel.bottom[n][l], s.channel.bankfull_dep[n][l], s.channel.sslope[n][l],
                 s.channel.bel[n][l], krb, mrb);
    else if (type == link_code::erodible_trapezoid)
        scan_all(in, m, s.channel.bottom[n][l], s.channel.bankfull_dep[n][l], s.channel.sslope[n][l],
                 s.channel.max_eros[n][l], s.channel.bel[n][l]);
    else
        scan_all(in, m, s.channel.bottom[n][l], s.channel.bankfull_dep[n][l], s.channel.sslope[n][l],
                 s.channel.bel[n][l]);
    p.last_m = m;
    if (!s.channel.stream_loss) return;
    const bool own_bed = type == link_code::subsurface_trapezoid;
    s.channel.Krb[n][l] = own_bed ? krb : s.channel.options->k_river;
    s.channel.Mrb[n][l] = own_bed ? mrb : s.channel.options->m_river;
}

bool read_node_block(positional_read& p, int l) {
    model_state& s = p.s;
    int number = 0;
    p.scan.scan(number);
    p.scan.scan(s.channel.link_nodes[l]);
    if (s.channel.link_nodes[l] < 0 || s.channel.link_nodes[l] > s.channel.max_nodes) {
        refuse_input("Error: link %d of the channel input file %s has %d nodes, outside 0..%d (MAXNODES).\n", l,
                     s.run.options.channel_input.c_str(), s.channel.link_nodes[l], s.channel.max_nodes);
        return false;
    }
    for (int n = 1; n <= s.channel.link_nodes[l]; ++n) read_node_line(p, n, l);
    // The last node line read gives the link's Manning value.
    s.channel.inv_mannings_n[l] = 1.0 / p.last_m;
    return true;
}

// Every link routes its first link_nodes - 1 nodes; the last link keeps all.
void set_positional_nodes(model_state& s) {
    for (int l = 1; l <= s.channel.nlinks; ++l) s.channel.nx1[l] = s.channel.link_nodes[l] - 1;
    s.channel.nx1[s.channel.nlinks] = s.channel.link_nodes[s.channel.nlinks];
}

}  // namespace

int read_chan_positional(model_state& state, std::FILE* in) {
    model_state& s = state;
    positional_read p{s, number_scanner(in)};
    const bool short_form = short_variant(in);
    std::rewind(in);
    const double spacing = read_leading_values(p, short_form);
    if (s.channel.nlinks < 1 || s.channel.max_nodes < 1) {
        refuse_input("Error: the channel input file %s gives %d links and at most %d nodes a link; both must be "
                     "at least 1.\n",
                     s.run.options.channel_input.c_str(), s.channel.nlinks, s.channel.max_nodes);
        return 0;
    }
    if (!take_channel_dimensions(s)) return 0;
    alloc_1d_double(s.channel.link_dim, s.channel.link_dx);
    for (int l = 1; l <= s.channel.nlinks; ++l) s.channel.link_dx[l] = spacing;
    for (auto* a : {&s.channel.link_type, &s.channel.nuslinks, &s.channel.dslink}) alloc_1d_int(s.channel.link_dim, *a);
    s.channel.uslinks = alloc_2d_int(s.channel.link_dim, max_positional_upstream);
    p.scan.skip_rest_of_line();
    for (int l = 1; l <= s.channel.nlinks; ++l)
        if (!read_link_line(p, in, l)) return 0;
    alloc_node_arrays(s);
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        s.channel.link_ref[l] = l;
        if (!read_node_block(p, l)) return 0;
    }
    set_positional_nodes(s);
    if (s.channel.lakes_on) {
        if (!read_chan_lakes(s, in, lake_counts{}) || err_rec.fatal) return 0;
    }
    copy_network_as_read(s);
    return 0;
}

}  // namespace zorva
