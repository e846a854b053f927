// Layouts of the constituent balance blocks and their one writer (see budget_blocks.h).
#include "model/output/budget_blocks.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "common/print_format.h"
#include "model/core/books.h"
#include "model/core/budget_terms.h"
#include "model/core/error_record.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/output/end_of_run.h"

namespace zorva {

namespace {

using id = budget_term_id;
using ms = transport_state;

// When a line is written or a term counts in the balance.
enum class shown {
    // Each value needs its case in holds(); one without a case counts as not shown, and its lines
    // and balance entries drop out silently.
    always, water_table, soil, chan_explic, no_chan_explic, lakes, stream_loss, lake_losses,
    size_class  // constituent c is a size class of erosion mode 2
};

// One past the real terms, so it must not reach term_of(). Code that walks the lines tests for it
// first.
constexpr id blank = id::count;  // a line of only its tail

// Lines and balance entries are separate lists with their own conditions: a term can be printed
// without being weighed, or weighed without being printed.
struct block_line {
    id term;
    shown when;
    // On a line with a term the tail becomes part of the printf format, so a percent sign in it
    // would be read as a conversion.
    const char* tail;  // after the value: the line end and any empty line
};

// The entry carries no sign: weigh() takes the side from the term itself.
struct balance_entry {
    id term;
    shown when;
    // The pair goes by the condition and sign of this entry; those of the next one are not
    // consulted. Both should therefore share a condition, as the pairs below do.
    bool with_next = false;  // summed with the next entry before it joins the total
};

// How the heading names the constituent: by its name when it has one, by
// number for a contaminant and by name for a nutrient, or always by number.
enum class heading_form { name, kind, number };

// The spans point into the constant arrays below, which live as long as the program.
struct block_layout {
    budget_scope scope;
    const char* opening;
    heading_form heading;
    // `by_number` may be null in the name form and `by_name` in the number form; the kind form
    // needs both.
    const char* by_number;
    const char* by_name;
    const char* amounts;
    std::span<const block_line> lines;
    std::span<const balance_entry> balance;
    // Also the limit below which a block counts as having no input, in which case the error is a
    // mass and not a percentage.
    double floor;  // the error is 0 unless the inputs exceed it
    // Gives the place where the block's error is stored for a constituent. The event and run
    // blocks of the plane share one, as do those of the channel, so the block written last leaves
    // its value there.
    mass_ref error;
    // Must hold the word "percent" after its one number: write_balance_error swaps that word for a
    // unit when there was no input.
    const char* error_format;
    bool lake_contents;  // followed by each lake's final mass and concentration
};

// `c` matters only for the size class condition; the others depend on the run's options and are
// the same for every constituent.
bool holds(const model_state& s, shown when, int c) {
    switch (when) {
        case shown::always: return true;
        case shown::water_table: return s.run.options.water_table_given != 0;
        case shown::soil:
            // Size classes travelling as constituents are taken up from the
            // soil (entrained) and decay (settle) in every erosion run of mode 2.
            return s.transport.contaminants_from_table != 0 ||
                   (s.run.options.transport.soil_erosion_given == 1 &&
                    s.transport.erosion_mode == erosion_code::class_constituents);
        case shown::chan_explic: return s.channel.chan_explic != 0;
        case shown::no_chan_explic: return s.channel.chan_explic == 0;
        case shown::lakes: return s.channel.lakes_on != 0;
        case shown::stream_loss: return s.channel.stream_loss != 0;
        case shown::lake_losses: return static_cast<bool>(s.channel.lake_losses);
        case shown::size_class: return size_class_constituent(s, c);
    }
    // Reached only by a value without a case above.
    return false;
}

// The space before the line end is part of the written text.
constexpr const char* line_end = " \n";
constexpr const char* gap = " \n \n";
constexpr const char* sim_amounts = "Amounts are total for simulations in (Kg) \n \n";
constexpr const char* error_line = "Contam mass balance error     %14.2lf percent \n";

// clang-format off
constexpr block_line event_overland_lines[] = {
    {id::ov_mass_start, shown::always, line_end}, {id::ov_mass_end, shown::always, line_end},
    {id::ov_land_start, shown::always, line_end}, {id::ov_land_end, shown::always, gap},
    {id::ov_point, shown::always, line_end}, {id::ov_exfil, shown::water_table, line_end},
    {id::ov_precip, shown::always, line_end}, {id::ov_uptake, shown::always, gap},
    {id::ov_infil, shown::always, line_end}, {id::ov_to_stream, shown::chan_explic, line_end},
    {id::ov_outlet, shown::always, line_end}, {id::ov_decay, shown::soil, line_end},
    {id::ov_to_lake, shown::lakes, gap}};
// The two land storage terms are printed above but not weighed here, and uptake is printed always
// but weighed only under the soil condition.
constexpr balance_entry event_overland_balance[] = {
    {id::ov_point, shown::always}, {id::ov_mass_start, shown::always}, {id::ov_precip, shown::always},
    {id::ov_exfil, shown::water_table}, {id::ov_uptake, shown::soil},
    {id::ov_outlet, shown::always}, {id::ov_mass_end, shown::always}, {id::ov_infil, shown::always},
    {id::ov_decay, shown::soil}, {id::ov_to_stream, shown::chan_explic}, {id::ov_to_lake, shown::lakes}};

// The blank entries print in every run, so the empty lines stay even when the soil lines before
// them are left out.
constexpr block_line run_overland_lines[] = {
    {id::ov_mass_start, shown::always, line_end}, {id::ov_point, shown::always, line_end},
    {id::ov_exfil, shown::water_table, line_end}, {id::ov_precip, shown::always, line_end},
    {id::ov_uptake, shown::soil, line_end}, {id::ov_land_start, shown::soil, line_end},
    {id::ov_land_end, shown::soil, line_end}, {blank, shown::always, "\n"},
    {id::ov_mass_end, shown::always, gap}, {id::ov_infil, shown::always, line_end},
    {id::ov_to_stream, shown::chan_explic, line_end}, {id::ov_outlet, shown::always, line_end},
    {id::ov_decay, shown::soil, line_end}, {id::ov_to_lake, shown::lakes, line_end},
    {blank, shown::always, "\n"}};
// With explicit channels the plane's outlet is still printed but no longer weighed; the flux to
// the stream is weighed then.
constexpr balance_entry run_overland_balance[] = {
    {id::ov_point, shown::always}, {id::ov_mass_start, shown::always}, {id::ov_precip, shown::always},
    {id::ov_exfil, shown::water_table}, {id::ov_uptake, shown::soil},
    {id::ov_infil, shown::always}, {id::ov_mass_end, shown::always}, {id::ov_to_stream, shown::chan_explic},
    {id::ov_outlet, shown::no_chan_explic}, {id::ov_decay, shown::soil}, {id::ov_to_lake, shown::lakes}};

// An empty line belongs to the tail of the line before it, so without stream loss the gap after
// `chan_gw` goes too.
constexpr block_line event_channel_lines[] = {
    {id::chan_mass_start, shown::always, line_end}, {id::chan_mass_end, shown::always, gap},
    {id::chan_from_overland, shown::always, line_end}, {id::chan_point, shown::always, line_end},
    {id::chan_from_lake, shown::lakes, line_end}, {id::chan_lake_exchange, shown::lakes, line_end},
    {id::chan_gw, shown::stream_loss, gap}, {id::chan_to_lake, shown::lakes, line_end},
    {id::chan_outlet, shown::always, line_end}, {id::chan_decay, shown::soil, gap}};
// The flux to the lakes and the lake exchange are netted before a side is chosen: 5 and -8 join as
// one value of -3. `chan_gw` and decay are weighed even when their lines are hidden.
constexpr balance_entry event_channel_balance[] = {
    {id::chan_mass_start, shown::always}, {id::chan_point, shown::always},
    {id::chan_from_overland, shown::always}, {id::chan_gw, shown::always}, {id::chan_from_lake, shown::lakes},
    {id::chan_decay, shown::always}, {id::chan_mass_end, shown::always}, {id::chan_outlet, shown::always},
    {id::chan_to_lake, shown::lakes, true}, {id::chan_lake_exchange, shown::lakes}};

constexpr block_line run_channel_lines[] = {
    {id::chan_mass_start, shown::always, line_end}, {id::chan_mass_end, shown::always, gap},
    {id::chan_from_overland, shown::always, line_end}, {id::chan_point, shown::always, line_end},
    {id::chan_from_lake, shown::lakes, line_end}, {id::chan_gw, shown::stream_loss, gap},
    {id::chan_outlet, shown::always, line_end}, {id::chan_decay, shown::soil, line_end},
    {id::chan_to_lake, shown::lakes, line_end}, {id::chan_lake_exchange, shown::lakes, gap}};
// Holds the same terms and the same netted pair as the event balance in another order, which can
// change only the rounding of the sums.
constexpr balance_entry run_channel_balance[] = {
    {id::chan_point, shown::always}, {id::chan_mass_start, shown::always},
    {id::chan_from_overland, shown::always}, {id::chan_gw, shown::always}, {id::chan_from_lake, shown::lakes},
    {id::chan_mass_end, shown::always}, {id::chan_decay, shown::always}, {id::chan_outlet, shown::always},
    {id::chan_to_lake, shown::lakes, true}, {id::chan_lake_exchange, shown::lakes}};

constexpr block_line event_lake_lines[] = {
    {id::lake_mass_start, shown::always, line_end}, {id::lake_mass_end, shown::always, gap},
    {id::lake_precip, shown::always, line_end}, {id::lake_inflow, shown::always, line_end},
    {id::lake_outflow, shown::always, line_end}, {id::lake_exchange, shown::always, line_end},
    {id::lake_from_overland, shown::always, line_end}, {id::lake_point, shown::always, line_end},
    {id::lake_gw, shown::always, line_end}, {id::lake_decay, shown::always, gap}};
constexpr balance_entry event_lake_balance[] = {
    {id::lake_mass_start, shown::always}, {id::lake_precip, shown::always}, {id::lake_inflow, shown::always},
    {id::lake_from_overland, shown::always}, {id::lake_gw, shown::always}, {id::lake_exchange, shown::always},
    {id::lake_outflow, shown::always}, {id::lake_mass_end, shown::always}, {id::lake_decay, shown::always}};

constexpr block_line run_lake_lines[] = {
    {id::lake_mass_start, shown::always, line_end}, {id::lake_mass_end, shown::always, gap},
    {id::lake_from_overland, shown::always, line_end}, {id::lake_inflow, shown::always, line_end},
    {id::lake_outflow, shown::always, line_end}, {id::lake_exchange, shown::always, line_end},
    {id::lake_point, shown::always, line_end}, {id::lake_gw, shown::always, gap},
    {id::lake_precip, shown::always, line_end}, {id::lake_decay, shown::always, gap}};
// `lake_gw` and decay are weighed under conditions, though their lines are always printed.
constexpr balance_entry run_lake_balance[] = {
    {id::lake_mass_start, shown::always}, {id::lake_inflow, shown::always}, {id::lake_point, shown::always},
    {id::lake_from_overland, shown::always}, {id::lake_precip, shown::always}, {id::lake_exchange, shown::always},
    {id::lake_gw, shown::lake_losses},
    {id::lake_outflow, shown::always}, {id::lake_mass_end, shown::always}, {id::lake_decay, shown::soil}};

// Entrainment is printed and weighed under the same condition, so for other constituents it is
// missing from both lists.
constexpr block_line run_global_lines[] = {
    {id::global_mass_start, shown::always, line_end}, {id::global_mass_end, shown::always, gap},
    {id::global_point, shown::always, "\n"}, {id::global_precip, shown::always, line_end},
    {id::global_entrainment, shown::size_class, line_end}, {id::global_gw, shown::always, gap},
    {id::global_outlet, shown::always, line_end}, {id::global_infil, shown::always, line_end},
    {id::global_decay, shown::always, gap}};
constexpr balance_entry run_global_balance[] = {
    {id::global_point, shown::always}, {id::global_mass_start, shown::always},
    {id::global_precip, shown::always}, {id::global_gw, shown::always}, {id::global_entrainment, shown::size_class},
    {id::global_mass_end, shown::always}, {id::global_outlet, shown::always},
    {id::global_decay, shown::always}, {id::global_infil, shown::always}};

// Indexed by the numeric value of budget_block_id, so the order here must follow that enum. The
// number form passes a long and needs %5ld, while the kind form passes an int and needs %5d.
const block_layout layouts[] = {
    {budget_scope::event, "\n \n", heading_form::name, nullptr, "Overland Contaminant Transport Summary for %s \n",
     sim_amounts, event_overland_lines, event_overland_balance, 1e-16, term_at<&ms::ov_mass_error>, error_line, false},
    {budget_scope::event, "\n \n", heading_form::name, nullptr, "Channel Contaminant Transport Summary for %s \n",
     "Amounts are total for event in (Kg) \n \n", event_channel_lines, event_channel_balance, 0.0,
     term_at<&ms::chan_mass_error>, error_line, false},
    {budget_scope::event, "\n \n", heading_form::number, "Lake Contaminant Transport Summary for Constituent %5ld \n",
     nullptr, sim_amounts, event_lake_lines, event_lake_balance, 0.0, term_at<&ms::lake_mass_error_event>,
     "Contam mass balance error     %14.2lf percent \n \n", true},
    {budget_scope::run, "\n\n", heading_form::kind, "Overland Contaminant Transport Summary for Contaminant %5d \n",
     "Overland Contaminant Transport Summary for %s \n", sim_amounts, run_overland_lines, run_overland_balance, 1e-16,
     term_at<&ms::ov_mass_error>, error_line, false},
    {budget_scope::run, "\n \n", heading_form::kind, "Channel Contaminant Transport Summary for Contaminant %5d \n",
     "Channel Contaminant Transport Summary for %s \n", sim_amounts, run_channel_lines, run_channel_balance, 1e-16,
     term_at<&ms::chan_mass_error>, error_line, false},
    {budget_scope::run, "\n \n", heading_form::number, "Lake Contaminant Transport Summary for Constituent %5ld \n",
     nullptr, sim_amounts, run_lake_lines, run_lake_balance, 0.0, term_at<&ms::lake_mass_error_run>,
     "Contam mass balance error     %14.2lf percent \n \n", true},
    {budget_scope::run, "\n \n", heading_form::kind, "Contaminant Transport Global Summary for Contaminant %5d \n",
     "Contaminant Transport Global Summary for %s \n", sim_amounts, run_global_lines, run_global_balance, 0.0,
     term_at<&ms::global_mass_error_run>, error_line, false},
};
// clang-format on

int kind_of(model_state& s, int c) {
    // A constituent past the end of the type list gets 0, which is neither of the two kinds that
    // the headings know.
    return c <= s.transport.constituent_type.n() ? s.transport.constituent_type[c] : 0;
}

void write_heading(model_state& s, const block_layout& b, int c, int c0) {
    switch (b.heading) {
        case heading_form::name: {
            const std::string name = constituent_name(s, c, c0);
            // Without a name no heading line is written; the rest of the block still follows.
            if (!name.empty()) summary(s, b.by_name, name.c_str());
            break;
        }
        case heading_form::kind: {
            const int kind = kind_of(s, c);
            // A constituent of kind 0 that is not a size class matches neither test and gets no
            // heading line.
            if (kind == 1) summary(s, b.by_number, c);
            if (kind == 2 || size_class_constituent(s, c))
                summary(s, b.by_name, constituent_name(s, c, c0).c_str());
            break;
        }
        case heading_form::number: summary(s, b.by_number, static_cast<long>(c)); break;
    }
}

// The inputs and the outputs (with the final storage) summed in the layout's order.
mass_balance weigh(model_state& s, const block_layout& b, int c) {
    double in = 0.0, out = 0.0;
    // The first value on each side is assigned and not added to 0.0, so a side holding a lone
    // negative zero keeps its sign.
    bool first_in = true, first_out = true;
    const std::span<const balance_entry> entries = b.balance;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Only this entry is skipped. If it was to be summed with the next, that one is then
        // judged by its own condition, which is why a pair must share one.
        if (!holds(s, entries[i].when, c)) continue;
        const budget_term& t = term_of(entries[i].term);
        double v = term_value(s, t, b.scope, c);
        if (entries[i].with_next && i + 1 < entries.size()) {
            // Steps past the partner so that it is not weighed a second time on its own.
            ++i;
            v += term_value(s, term_of(entries[i].term), b.scope, c);
        }
        // Starting storage counts with the inputs; every other sign, final storage included, goes
        // to the outputs.
        bool input = t.sign == term_sign::input || t.sign == term_sign::storage_start;
        // A flux that ran against its line's direction (a lake that gave the
        // plane mass, a plane that took it back) weighs on the other side:
        // the residual stays, and the error is not measured against inputs
        // that such a flux has cancelled.
        if (v < 0.0 && (t.sign == term_sign::input || t.sign == term_sign::output)) {
            // With inputs 100 and outputs 40 and -10 the sides become 110 and 40: the residual is
            // still 70, but it is measured against 110. Storage terms are not moved, whatever
            // their sign.
            input = !input;
            v = -v;
        }
        double& sum = input ? in : out;
        bool& first = input ? first_in : first_out;
        sum = first ? v : sum + v;
        first = false;
    }
    return weigh_balance(in, out, b.floor);
}

void write_line(model_state& s, const block_layout& b, const block_line& line, int c) {
    // Handled before term_of(), which has no entry for the blank id.
    if (line.term == blank) {
        summary(s, "%s", line.tail);
        return;
    }
    const budget_term& t = term_of(line.term);
    std::string fmt = term_label(t, b.scope);
    constexpr std::size_t label_width = 30;
    // Short labels are padded to 30 columns so that the values line up. A longer label is not cut
    // and pushes its value to the right.
    if (fmt.size() < label_width) fmt.resize(label_width, ' ');
    fmt += "%14.2lf";
    fmt += line.tail;
    // The label has become part of the format, so it must not hold a percent sign.
    summary(s, fmt.c_str(), term_value(s, t, b.scope, c));
}

// The block's heading as one line without its end, for messages.
std::string heading_text(model_state& s, const block_layout& b, int c, int c0) {
    std::string text;
    switch (b.heading) {
        case heading_form::name: text = rt::format(b.by_name, constituent_name(s, c, c0).c_str()); break;
        case heading_form::kind:
            // Unlike write_heading, each kind other than 1 falls back to the name, so the message
            // still gets a heading where the block would have none.
            text = kind_of(s, c) == 1 ? rt::format(b.by_number, c)
                                      : rt::format(b.by_name, constituent_name(s, c, c0).c_str());
            break;
        case heading_form::number: text = rt::format(b.by_number, static_cast<long>(c)); break;
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
    return text;
}

// A term that is not a finite number has no balance: instead of the block
// the summary and the console get an Error naming the block and the term,
// and the run stops. True when it did.
bool stopped_on_non_finite(model_state& s, const block_layout& b, int c, int c0) {
    for (const block_line& line : b.lines) {
        // Only lines that would be printed are examined. A term weighed without a printed line is
        // caught later, through the imbalance, in write_balance_error.
        if (line.term == blank || !holds(s, line.when, c)) continue;
        const budget_term& t = term_of(line.term);
        const double v = term_value(s, t, b.scope, c);
        if (std::isfinite(v)) continue;
        std::string label = term_label(t, b.scope);
        while (!label.empty() && label.back() == ' ') label.pop_back();
        const std::string message =
            rt::format("Error: \"%s\" of the %s is %.2lf, not a finite number: the run stops.\n", label.c_str(),
                       heading_text(s, b, c, c0).c_str(), v);
        // Passed as an argument and not as the format, since labels and names are free text that
        // could hold a percent sign. The first bad term ends the search.
        summary(s, "%s", message.c_str());
        refuse_input("%s", message.c_str());
        return true;
    }
    return false;
}

}  // namespace

mass_balance weigh_balance(double in, double out, double floor) {
    mass_balance m;
    m.imbalance = in - out;
    // Neither side holds what counts as mass: what is left is the rounding of
    // fluxes that ran both ways (a lake that took from the plane and gave it
    // all back), and no percentage of it says anything.
    const bool nothing_held = !(std::max(std::fabs(in), std::fabs(out)) > unbalanced_mass);
    // Written as a negated comparison so that a NaN input also fails the test for having input.
    // Floor 0, in = 0 and out = 5 give no_input when 5 exceeds `unbalanced_mass`.
    m.no_input = !(in > floor) && !nothing_held;
    // The field has three meanings: the imbalance itself when there was no input, 0 when neither
    // side holds mass, and otherwise a percentage. Read it together with `no_input`.
    m.error = m.no_input ? m.imbalance : nothing_held ? 0.0 : mass_percent_error(in, out, floor);
    return m;
}

void write_balance_error(const model_state& s, const char* percent_format, const mass_balance& m, const char* unit) {
    std::string fmt = percent_format;
    // Tested first, because a sum with a NaN or infinite term would otherwise be printed as if it
    // were an error figure. The message takes its label from the text before the number in the
    // format.
    if (!std::isfinite(m.imbalance)) {
        // Terms that are not finite numbers have no error to print.
        std::string label = fmt.substr(0, fmt.find('%'));
        while (!label.empty() && label.back() == ' ') label.pop_back();
        const std::string message =
            rt::format("Error: the terms of \"%s\" are not finite numbers (%.2lf): the run stops.\n", label.c_str(),
                       m.imbalance);
        summary(s, "%s", message.c_str());
        refuse_input("%s", message.c_str());
        return;
    }
    const std::size_t at = fmt.find("percent");
    // A format without the word "percent" cannot be given a unit, so it prints `error` as it is,
    // even when there was no input.
    if (!m.no_input || at == std::string::npos) {
        summary(s, percent_format, m.error);
        return;
    }
    // For the unit "kg" the format `%14.2lf percent` becomes `%14.2lf kg` followed by the flag
    // text, so the reader sees a mass and not a percentage.
    fmt.replace(at, std::string("percent").size(), std::string(unit) + no_input_flag);
    summary(s, fmt.c_str(), m.imbalance);
}

// Weighs the block without printing it and without storing its error, unlike write_budget_block.
mass_balance budget_block_balance(model_state& s, budget_block_id block, int c) {
    return weigh(s, layouts[static_cast<int>(block)], c);
}

void write_budget_block(model_state& s, budget_block_id block, int c, int c0) {
    const block_layout& b = layouts[static_cast<int>(block)];
    // Comes before any output, so a block with a bad term leaves no heading or partial lines, and
    // the stored error keeps its earlier value.
    if (stopped_on_non_finite(s, b, c, c0)) return;
    const mass_balance m = weigh(s, b, c);
    // Stored before the block is printed. Without input this is a mass in kg and not a percentage.
    b.error(s, c) = m.error;
    summary(s, "%s", b.opening);
    write_heading(s, b, c, c0);
    summary(s, "%s", b.amounts);
    for (const block_line& line : b.lines)
        if (holds(s, line.when, c)) write_line(s, b, line, c);
    write_balance_error(s, b.error_format, m, "kg");
    // Follows the error line, as the layout's two lake blocks are the ones that ask for it.
    if (b.lake_contents) report_lake_contents(s, c);
}

}  // namespace zorva
