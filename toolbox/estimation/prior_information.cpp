// Reader of the prior-information section of the control file: one equation
// per line, label, terms "coefficient * name" joined by "+" or "-", "=",
// value, weight and group. Called by ReadControlText.
#include <algorithm>
#include <string>

#include "common/print_format.h"
#include "toolbox/estimation/control_sections.h"

namespace toolbox {
namespace {

// log(k1) names k1: the text between the last "(" before the first ")" that
// follows "log", and that ")". Other names stay as written.
std::string strip_log(const std::string& word) {
    // For "log(k1)" the closing bracket is at 6 and the opening one at 3, so two characters from
    // position 4 are kept: "k1".
    const std::size_t log_at = word.find("log");
    if (log_at == std::string::npos) return word;
    const std::size_t close = word.find(')', log_at + 3);
    if (close == std::string::npos) return word;
    const std::size_t open = word.rfind('(', close);
    if (open == std::string::npos) return word;
    return word.substr(open + 1, close - open - 1);
}

// Relies on read_equation having set PINTERMS and sized PICOEF. Each term is read as coefficient,
// star, name and the operator after it, and the first item out of place ends the reading.
bool read_terms(ItemReader& in, PriorEquation& eq, int row) {
    std::string star;
    std::string name;
    std::string op;
    std::string previous_op;
    for (int k = 1; k <= eq.PINTERMS; ++k) {
        double& coef = eq.PICOEF[static_cast<std::size_t>(k)];
        if (!in.real(coef, "coefficient")) return false;
        // An operator is read at the end of one term but gives the sign of the next: "2 * a - 3 *
        // b = 1" stores 2 and -3.
        if (k > 1 && previous_op == "-") coef = -coef;
        if (!in.text(star, "\"*\"")) return false;
        if (star != "*") {
            rt::print("Error reading prior information");
            rt::print(" (control file %s, prior information row %d, term %d)\n", in.file().c_str(), row, k);
            return false;
        }
        if (!in.text(name, "parameter name")) return false;
        eq.PINAMES[static_cast<std::size_t>(k)] = strip_log(name);
        if (!in.text(op, "operator")) return false;
        const bool last = k == eq.PINTERMS;
        // The number of stars fixes where "=" must stand: with two terms, the first must be
        // followed by "+" or "-" and the second by "=".
        if ((last && op != "=") || (!last && op != "+" && op != "-")) {
            in.fail("term " + std::to_string(k) + " is followed by \"" + op + "\" where \"" +
                    (last ? std::string("=") : std::string("+\" or \"-")) + "\" belongs");
            return false;
        }
        previous_op = op;
    }
    return true;
}

bool read_equation(ItemReader& in, PriorEquation& eq, int row) {
    in.at("prior information", row);
    const std::string_view line = in.cursor().rest_of_line();
    // Terms are counted by their stars before any item is read, since the storage and the place of
    // "=" depend on the count. "pr1 2 * a + 3 * b = 1 1.0 g" has two.
    eq.PINTERMS = static_cast<int>(std::count(line.begin(), line.end(), '*'));
    if (eq.PINTERMS == 0) {
        in.fail("the equation has no term (\"coefficient * parameter\")");
        return false;
    }
    if (eq.PINTERMS > prior_term_limit) {
        in.fail("the equation has " + std::to_string(eq.PINTERMS) + " terms; at most " +
                std::to_string(prior_term_limit) + " are allowed");
        return false;
    }
    // Terms are numbered from 1, hence one extra entry; entry 0 is not used.
    eq.PICOEF.assign(static_cast<std::size_t>(eq.PINTERMS) + 1, 0.0);
    if (!in.text(eq.PILBL, "PILBL", label_limit)) return false;
    if (!read_terms(in, eq, row)) return false;
    // These three results are not tested singly; in.ok() below answers for them together.
    in.real(eq.PIVAL, "PIVAL");
    in.real(eq.WEIGHT, "WEIGHT");
    in.text(eq.OBGNME, "OBGNME");
    // The sign is judged only if the reading went well, so that a failed item is not reported a
    // second time as a negative weight.
    if (in.ok() && eq.WEIGHT < 0.0) {
        in.fail("item WEIGHT (" + rt::format("%g", eq.WEIGHT) + ") is negative");
        return false;
    }
    // Leaves the cursor at the start of the next equation, whatever follows the group name.
    in.cursor().skip_line();
    return in.ok();
}

}  // namespace

bool ReadPriorInformation(ItemReader& in, ControlRecord& r) {
    // The cursor still stands on the line before the header, so the first skip finishes that line.
    in.cursor().skip_line();
    in.cursor().skip_line();  // the prior-information header
    r.prior.assign(static_cast<std::size_t>(r.NPRIOR) + 1, PriorEquation{});
    for (int e = 1; e <= r.NPRIOR; ++e) {
        if (!read_equation(in, r.prior[static_cast<std::size_t>(e)], e)) return false;
    }
    return true;
}

}  // namespace toolbox
