// Section readers of the control file: control data, singular-value
// decomposition, parameter groups and data, observation groups and data,
// model command, model input/output pairs and the regularisation settings.
#include "toolbox/estimation/control_sections.h"

#include <cmath>
#include <string>

#include "common/print_format.h"

namespace toolbox {
namespace {

// A count of rows must not be negative (`minimum` is 0 or 1), nor more than
// the rest of the file can hold (each row takes a word at least), so that no
// table is sized beyond its file.
bool check_count(ItemReader& in, int value, const char* name, int minimum) {
    // Tested before the cast below, because a negative int turned into size_t becomes a huge
    // number and would be reported as too many rows instead of as negative.
    if (value < minimum) {
        in.fail(std::string("item ") + name + " must be at least " + std::to_string(minimum) + ", not " +
                std::to_string(value));
        return false;
    }
    // Each count is held against the rest of the file on its own, not their sum, so this is a
    // ceiling on table size and no proof that the rows are there. A count equal to the words left
    // still passes.
    if (static_cast<std::size_t>(value) <= in.cursor().words_left_at_most()) return true;
    in.fail(std::string("item ") + name + " is " + std::to_string(value) +
            ", more rows than the rest of the file holds");
    return false;
}

// %g keeps six significant digits, so a message may show a rounded value: 1234567 prints as
// 1.23457e+06.
std::string number_text(double v) { return rt::format("%g", v); }

// A log-transformed parameter's value and bounds must lie above 0; they are
// kept as their base-10 logarithms.
bool take_logarithms(ItemReader& in, Parameter& p) {
    // Written as !(x > 0.0) so that a NaN is refused too; x <= 0.0 would let it through.
    if (!(p.PARVAL > 0.0) || !(p.PARLBND > 0.0) || !(p.PARUBND > 0.0)) {
        in.fail("the log-transformed parameter " + p.PARNME + " needs a value and bounds above 0");
        return false;
    }
    // All three change together so that they stay on one scale: a value of 100 with bounds 1 and
    // 1000 becomes 2 with bounds 0 and 3.
    p.PARVAL = std::log10(p.PARVAL);
    p.PARLBND = std::log10(p.PARLBND);
    p.PARUBND = std::log10(p.PARUBND);
    return true;
}

// The bounds of a parameter row must be in order and its start value within
// them (a tied parameter's value follows its parent, so only its bounds count).
bool check_parameter_row(ItemReader& in, const Parameter& p) {
    // Equal bounds pass, which leaves an untied parameter just one possible start value.
    if (p.PARLBND > p.PARUBND) {
        in.fail("item PARLBND (" + number_text(p.PARLBND) + ") is above item PARUBND (" + number_text(p.PARUBND) +
                ")");
        return false;
    }
    // Both ends count as inside: a value of 5 with bounds 5 and 10 is accepted.
    if (p.PARTRANS == "tied" || (p.PARVAL >= p.PARLBND && p.PARVAL <= p.PARUBND)) return true;
    in.fail("item PARVAL (" + number_text(p.PARVAL) + ") lies outside the bounds PARLBND (" +
            number_text(p.PARLBND) + ") and PARUBND (" + number_text(p.PARUBND) + ")");
    return false;
}

// Searches the rows from 1 to NOBSGP for an exact match, so ReadObservationGroups must have filled
// the table first. Element 0 is left out because its empty name is no declared group.
bool declared_group(const ControlRecord& r, const std::string& name) {
    for (int g = 1; g <= r.NOBSGP; ++g) {
        if (r.obs_groups[static_cast<std::size_t>(g)].OBGNME == name) return true;
    }
    return false;
}

// An observation's weight must not be negative and its group must be one of
// the observation groups.
bool check_observation_row(ItemReader& in, const ControlRecord& r, const Observation& o) {
    // A weight of exactly 0 is allowed.
    if (o.WEIGHT < 0.0) {
        in.fail("item WEIGHT (" + number_text(o.WEIGHT) + ") is negative");
        return false;
    }
    if (declared_group(r, o.OBGNME)) return true;
    in.fail("item OBGNME (\"" + o.OBGNME + "\") is not one of the observation groups");
    return false;
}

}  // namespace

// Items are taken purely by position; the quoted names serve the messages and are not looked up in
// the file. Moving, adding or dropping one call therefore shifts every item after it into the
// wrong field.
bool ReadControlData(ItemReader& in, ControlRecord& r) {
    in.at("control data", 0);
    in.text(r.RSTFLE, "RSTFLE");
    in.text(r.PESTMODE, "PESTMODE");
    in.integer(r.NPAR, "NPAR");
    in.integer(r.NOBS, "NOBS");
    in.integer(r.NPARGP, "NPARGP");
    in.integer(r.NPRIOR, "NPRIOR");
    in.integer(r.NOBSGP, "NOBSGP");
    in.integer(r.NTPLFLE, "NTPLFLE");
    in.integer(r.NINSFLE, "NINSFLE");
    in.text(r.PRECIS, "PRECIS");
    in.text(r.DPOINT, "DPOINT");
    in.integer(r.NUMCOM, "NUMCOM");
    in.integer(r.JACFILE, "JACFILE");
    in.integer(r.MESSFILE, "MESSFILE");
    in.real(r.RLAMBDA1, "RLAMBDA1");
    in.real(r.RLAMFAC, "RLAMFAC");
    in.real(r.PHIRATSUF, "PHIRATSUF");
    in.real(r.PHIREDLAM, "PHIREDLAM");
    in.integer(r.NUMLAM, "NUMLAM");
    in.real(r.RELPARMAX, "RELPARMAX");
    in.real(r.FACPARMAX, "FACPARMAX");
    in.real(r.FACORIG, "FACORIG");
    in.integer(r.CONTROLITEM23, "CONTROLITEM23");
    in.real(r.PHIREDSWH, "PHIREDSWH");
    in.text(r.CONTROLITEM25, "CONTROLITEM25");
    in.integer(r.NOPTMAX, "NOPTMAX");
    in.real(r.PHIREDSTP, "PHIREDSTP");
    in.integer(r.NPHISTP, "NPHISTP");
    in.integer(r.NPHINORED, "NPHINORED");
    in.real(r.RELPARSTP, "RELPARSTP");
    in.integer(r.NRELPAR, "NRELPAR");
    in.integer(r.ICOV, "ICOV");
    in.integer(r.ICOR, "ICOR");
    in.integer(r.IEIG, "IEIG");
    in.integer(r.BROYDEN, "BROYDEN");
    in.integer(r.BROYDENCOND, "BROYDENCOND");
    in.real(r.BROYDENPHIRAT, "BROYDENPHIRAT");
    in.integer(r.NPARRECALC, "NPARRECALC");
    in.real(r.CONTROLITEM39, "CONTROLITEM39");
    // One question after all the items stands for a check after each. The counts are judged only
    // when every item was read, since a failed read could leave a count at its default of 0 and
    // bring a misleading second message.
    if (!in.ok()) return false;
    // These checks must pass before any section reader sizes a table with NPAR, NOBS and the rest.
    // NPRIOR alone may be 0, as a file need not hold prior information.
    return check_count(in, r.NPAR, "NPAR", 1) && check_count(in, r.NOBS, "NOBS", 1) &&
           check_count(in, r.NPARGP, "NPARGP", 1) && check_count(in, r.NPRIOR, "NPRIOR", 0) &&
           check_count(in, r.NOBSGP, "NOBSGP", 1) && check_count(in, r.NTPLFLE, "NTPLFLE", 1) &&
           check_count(in, r.NINSFLE, "NINSFLE", 1);
}

// The section is optional, so one line has to be read to find out whether it is there. By either
// way out, the parameter-groups header has been consumed and the cursor stands at the first group
// row.
bool ReadSingularValueSection(ItemReader& in, ControlRecord& r) {
    in.cursor().skip_line();
    r.svd_line = in.cursor().read_line();
    // Characters 2 to 9 are compared, so "* singular value decomposition" matches whatever its
    // first two characters are. The length test comes first because compare throws when its start
    // lies past the end of the string. Without a match, the line just read was already the
    // parameter-groups header.
    if (r.svd_line.size() < 10 || r.svd_line.compare(2, 8, "singular") != 0) return true;
    in.at("singular value decomposition", 0);
    in.integer(r.SVDMODE, "SVDMODE");
    in.integer(r.MAXSING, "MAXSING");
    in.real(r.EIGTHRESH, "EIGTHRESH");
    in.integer(r.EIGWRITE, "EIGWRITE");
    if (!in.ok()) return false;
    // Ends the line on which EIGWRITE stood; the next skip passes the header.
    in.cursor().skip_line();
    in.cursor().skip_line();  // the parameter-groups header
    return true;
}

// Starts straight at the rows, with no skip of its own, because ReadSingularValueSection has
// already passed the header.
bool ReadParameterGroups(ItemReader& in, ControlRecord& r) {
    r.param_groups.assign(static_cast<std::size_t>(r.NPARGP) + 1, ParameterGroup{});
    for (int i = 1; i <= r.NPARGP; ++i) {
        ParameterGroup& g = r.param_groups[static_cast<std::size_t>(i)];
        in.at("parameter groups", i);
        in.text(g.PARGPNME, "PARGPNME");
        in.text(g.INCTYP, "INCTYP");
        in.real(g.DERINC, "DERINC");
        in.real(g.DERINCLB, "DERINCLB");
        in.text(g.FORCEN, "FORCEN");
        in.real(g.DERINCMUL, "DERINCMUL");
        in.text(g.DERMTHD, "DERMTHD");
    }
    return in.ok();
}

bool ReadParameters(ItemReader& in, ControlRecord& r) {
    // The last item read leaves the cursor on its own line, so one skip finishes that line and a
    // second passes the header. The readers below open in the same way.
    in.cursor().skip_line();
    in.cursor().skip_line();  // the parameter-data header
    r.params.assign(static_cast<std::size_t>(r.NPAR) + 1, Parameter{});
    for (int i = 1; i <= r.NPAR; ++i) {
        Parameter& p = r.params[static_cast<std::size_t>(i)];
        in.at("parameter data", i);
        in.text(p.PARNME, "PARNME");
        in.text(p.PARTRANS, "PARTRANS");
        in.text(p.PARCHGLIM, "PARCHGLIM");
        in.real(p.PARVAL, "PARVAL");
        in.real(p.PARLBND, "PARLBND");
        in.real(p.PARUBND, "PARUBND");
        in.text(p.PARGP, "PARGP");
        in.real(p.SCALE, "SCALE");
        in.real(p.OFFSET, "OFFSET");
        in.integer(p.DERCOM, "DERCOM");
        // Runs before take_logarithms so that a message shows the numbers as they stand in the
        // file. The order of value and bounds survives the logarithm, so it need not be checked
        // again. The ok() test keeps a half-read row from being judged on its defaults.
        if (in.ok() && !check_parameter_row(in, p)) return false;
        // Checked while the row's line is the reader's, so the message names it.
        if (in.ok() && p.PARTRANS == "log" && !take_logarithms(in, p)) return false;
    }
    // The second pass picks its rows by PARTRANS, so it must not start on a table that was only
    // partly read.
    if (!in.ok()) return false;
    // The tied lines follow the last parameter row without a header, one for each tied parameter
    // and in the same order. With parameters 2 and 5 tied, the first line fills parameter 2 and
    // the second parameter 5, and messages call them rows 1 and 2.
    int tie_row = 0;
    for (int i = 1; i <= r.NPAR; ++i) {
        Parameter& p = r.params[static_cast<std::size_t>(i)];
        if (p.PARTRANS != "tied") continue;
        in.at("tied parameters", ++tie_row);
        in.text(p.TIEDNAME, "PARNME");
        in.text(p.PARTIED, "PARTIED");
    }
    return in.ok();
}

bool ReadObservationGroups(ItemReader& in, ControlRecord& r) {
    in.cursor().skip_line();
    in.cursor().skip_line();  // the observation-groups header
    r.obs_groups.assign(static_cast<std::size_t>(r.NOBSGP) + 1, ObservationGroup{});
    for (int i = 1; i <= r.NOBSGP; ++i) {
        in.at("observation groups", i);
        in.text(r.obs_groups[static_cast<std::size_t>(i)].OBGNME, "OBGNME");
    }
    return in.ok();
}

bool ReadObservations(ItemReader& in, ControlRecord& r) {
    in.cursor().skip_line();
    in.cursor().skip_line();  // the observation-data header
    r.obs.assign(static_cast<std::size_t>(r.NOBS) + 1, Observation{});
    for (int i = 1; i <= r.NOBS; ++i) {
        Observation& o = r.obs[static_cast<std::size_t>(i)];
        in.at("observation data", i);
        in.text(o.OBSNME, "OBSNME");
        in.real(o.OBSVAL, "OBSVAL");
        in.real(o.WEIGHT, "WEIGHT");
        in.text(o.OBGNME, "OBGNME");
        // Needs the group table, which is why the groups are read before the observations.
        if (in.ok() && !check_observation_row(in, r, o)) return false;
    }
    return in.ok();
}

bool ReadModelCommand(ItemReader& in, ControlRecord& r) {
    in.cursor().skip_line();
    in.cursor().skip_line();  // the model-command header
    in.at("model command line", 0);
    return in.text(r.MODELCOMMAND, "the model command");
}

// Template rows come first and instruction rows follow with no header between them, so only the
// counts tell them apart: with NTPLFLE 2 and NINSFLE 1, the third row is the instruction pair.
// SPACEPARAMS, NSPACES and MARKERPOS keep their empty defaults here.
bool ReadFilePairs(ItemReader& in, ControlRecord& r) {
    in.cursor().skip_line();
    in.cursor().skip_line();  // the model input/output header
    r.templates.assign(static_cast<std::size_t>(r.NTPLFLE) + 1, TemplatePair{});
    r.instructions.assign(static_cast<std::size_t>(r.NINSFLE) + 1, InstructionPair{});
    for (int i = 1; i <= r.NTPLFLE; ++i) {
        TemplatePair& t = r.templates[static_cast<std::size_t>(i)];
        in.at("model input/output (template files)", i);
        in.text(t.TEMPFLE, "TEMPFLE");
        in.text(t.INFLE, "INFLE");
    }
    for (int i = 1; i <= r.NINSFLE; ++i) {
        InstructionPair& p = r.instructions[static_cast<std::size_t>(i)];
        in.at("model input/output (instruction files)", i);
        in.text(p.INSFLE, "INSFLE");
        in.text(p.OUTFLE, "OUTFLE");
    }
    return in.ok();
}

bool ReadRegularisation(ItemReader& in, ControlRecord& r) {
    in.cursor().skip_line();  // the regularisation header
    // Set before the early return, so a file without this section ends with a factor of 0 whatever
    // the record held before.
    r.WEIGHTFACTOR = 0.0;
    if (in.cursor().at_end()) return true;  // a control file without this section
    in.at("regularisation", 0);
    in.real(r.PHIMLIM, "PHIMLIM");
    in.real(r.PHIMACCEPT, "PHIMACCEPT");
    in.real(r.FRACPHIM, "FRACPHIM");
    in.real(r.WFINIT, "WFINIT");
    in.real(r.WFMIN, "WFMIN");
    in.real(r.WFMAX, "WFMAX");
    in.real(r.WFFAC, "WFFAC");
    in.real(r.WFTOL, "WFTOL");
    // The working factor starts from WFINIT. The copy is made even after a failed item, but then
    // the function returns false and ReadControlText reports 1.
    r.WEIGHTFACTOR = r.WFINIT;
    return in.ok();
}

}  // namespace toolbox
