// The control record of the toolbox: every setting, parameter, observation,
// file pair and prior-information equation read from the control file.
// Filled by ReadControlFile; read and updated by every step of the toolbox.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace toolbox {

// 0 success, 1 a failed step; every step of the toolbox returns one.
using ErrorFlag = std::int16_t;

// Which parameter value a template write uses and which simulated value an
// instruction read fills: 0 PARVAL/SIMVAL, 1 PARVALTRIAL/SIMTRIAL,
// 2 PARVALSECOND/SIMSECOND.
using ValueSlot = int;
constexpr ValueSlot slot_current = 0;
constexpr ValueSlot slot_trial = 1;
constexpr ValueSlot slot_second = 2;

// Longest word of the control file (its buffers hold 100 characters).
constexpr std::size_t word_limit = 99;
// Longest prior-information label.
constexpr std::size_t label_limit = 23;
// Most terms of one prior-information equation.
constexpr int prior_term_limit = 10;
// Most template files and most instruction files.
constexpr int file_table_size = 25;

struct ParameterGroup {
    std::string PARGPNME;
    std::string INCTYP;
    double DERINC = 0.0;
    double DERINCLB = 0.0;
    std::string FORCEN;
    double DERINCMUL = 0.0;
    std::string DERMTHD;
};

struct Parameter {
    std::string PARNME;
    std::string PARTRANS;
    std::string PARCHGLIM;
    double PARVAL = 0.0;
    double PARVALPREV = 0.0;
    double PARVALTRIAL = 0.0;
    double PARVALSECOND = 0.0;
    double PARLBND = 0.0;
    double PARUBND = 0.0;
    std::string PARGP;
    double SCALE = 0.0;
    double OFFSET = 0.0;
    int DERCOM = 0;
    std::string TIEDNAME;
    std::string PARTIED;
    int TIEPARENT = 0;
    double TIERATIO = 1.0;
    int ATUPPER = 0;
    int ATLOWER = 0;
    int FROZEN = 0;
    int NOEFFECT = 0;
    double COMPSENS = 0.0;
};

struct ObservationGroup {
    std::string OBGNME;
    double GROUPPHI = 0.0;
};

struct Observation {
    std::string OBSNME;
    double OBSVAL = 0.0;
    double SIMVAL = 0.0;
    double SIMTRIAL = 0.0;
    double SIMSECOND = 0.0;
    double WEIGHT = 0.0;
    std::string OBGNME;
};

struct TemplatePair {
    std::string TEMPFLE;
    std::string INFLE;
    std::vector<int> SPACEPARAMS;  // 1-based: parameter index of each space
    int NSPACES = 0;
    std::vector<long> MARKERPOS;   // 1-based: offset just past each marker
};

struct InstructionPair {
    std::string INSFLE;
    std::string OUTFLE;
};

struct PriorEquation {
    std::string PILBL;
    std::vector<double> PICOEF;                           // 1-based, PINTERMS entries
    std::array<std::string, prior_term_limit + 1> PINAMES;  // 1-based
    int PINTERMS = 0;
    double PIVAL = 0.0;
    double WEIGHT = 0.0;
    std::string OBGNME;
};

struct ControlRecord {
    std::string header_line1;
    std::string header_line2;
    std::string RSTFLE;
    std::string PESTMODE;

    int NADJ = 0;
    int NFIXED = 0;
    int NTIED = 0;
    int NFROZEN = 0;
    int NNOEFFECT = 0;

    int NPAR = 0;
    int NOBS = 0;
    int NPARGP = 0;
    int NPRIOR = 0;
    int NOBSGP = 0;
    int NTPLFLE = 0;
    int NINSFLE = 0;

    std::string PRECIS;
    std::string DPOINT;
    int NUMCOM = 0;
    int JACFILE = 0;
    int MESSFILE = 0;

    double RLAMBDA1 = 0.0;
    double RLAMFAC = 0.0;
    double PHIRATSUF = 0.0;
    double PHIREDLAM = 0.0;
    int NUMLAM = 0;

    double RELPARMAX = 0.0;
    double FACPARMAX = 0.0;
    double FACORIG = 0.0;
    int CONTROLITEM23 = 0;
    double PHIREDSWH = 0.0;
    std::string CONTROLITEM25;

    int NOPTMAX = 0;
    double PHIREDSTP = 0.0;
    int NPHISTP = 0;
    int NPHINORED = 0;
    double RELPARSTP = 0.0;
    int NRELPAR = 0;
    int ICOV = 0;
    int ICOR = 0;
    int IEIG = 0;
    int BROYDEN = 0;
    int BROYDENCOND = 0;
    double BROYDENPHIRAT = 0.0;
    int NPARRECALC = 0;
    double CONTROLITEM39 = 0.0;

    double PHIRATIO = 0.0;

    std::string svd_line;
    int SVDMODE = 0;
    int MAXSING = 0;
    double EIGTHRESH = 0.0;
    int EIGWRITE = 0;

    // Rows are 1-based: element 0 exists and is not used.
    std::vector<ParameterGroup> param_groups;
    std::vector<Parameter> params;
    std::vector<ObservationGroup> obs_groups;
    std::vector<Observation> obs;
    std::string MODELCOMMAND;
    std::vector<TemplatePair> templates;
    std::vector<InstructionPair> instructions;
    std::vector<PriorEquation> prior;

    double PHIMLIM = 0.0;
    double PHIMACCEPT = 0.0;
    double FRACPHIM = 0.0;
    double WEIGHTFACTOR = 0.0;
    double WFINIT = 0.0;
    double WFMIN = 0.0;
    double WFMAX = 0.0;
    double WFFAC = 0.0;
    double WFTOL = 0.0;
};

}  // namespace toolbox
