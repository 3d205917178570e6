// Program state of the breakthrough-curve fitting programs.
//
// One plain struct holds everything the run keeps: the deck, the parameter
// vector, the grid, the sorbed phases of the immobile region, the working
// arrays of the column runs, and the values of the fit and its report.  Every
// real is single precision (f32: stored as a float, read as a double), arrays
// are indexed from 1 as the formulas are (element 0 unused).  The one instance
// of a run lives in static storage (fitting::G); tests may make their own.
#pragma once

#include <array>

#include "power.hpp"
#include "recio.hpp"
#include "single.hpp"

namespace fitting {

// Capacities.
inline constexpr int MAXSET = 50;      // data sets
inline constexpr int MAXOBS = 450;     // observation arrays
inline constexpr int MAXFITOBS = 300;  // observations a deck may give (sensitivity matrix)
inline constexpr int MAXP = 20;        // fitted parameters
inline constexpr int MAXNODE = 305;    // grid nodes NZ+1
inline constexpr int MAXPROF = 105;    // nodes of the per-data-set profile tables
inline constexpr int NX = 15;          // slots of the parameter vector

using Params = std::array<f32, NX + 1>;          // X(1..15)
using Nodes = std::array<f32, MAXNODE + 1>;      // one value per node 1..305
using ObsArr = std::array<f32, MAXOBS + 1>;      // one value per observation 1..450
using SetArr = std::array<f32, MAXSET + 1>;      // one value per data set 1..50
using SetInt = std::array<int, MAXSET + 1>;
using ObsInt = std::array<int, MAXOBS + 1>;
using Code = recio::Chars<4>;

// A decimal constant of these programs is the single-precision value of its
// decimal: sp(0.1) is 0.10000000149011612.
constexpr double sp(double x) { return static_cast<float>(x); }

struct State;
struct Config;

// Working state of one forward run of the column model.  The fit's runs
// (PDECN) and the final re-simulation each keep a set of their own.
struct ColumnRun {
    // mobile and immobile solution concentration, old and new level
    Nodes CMO{}, CMN{}, CIMO{}, CIMN{};
    // rows of the tridiagonal system of a pass: a(i)·C(i−1) + b(i)·C(i) + c(i)·C(i+1) = r(i)
    Nodes A{}, B{}, C{}, R{};
    // step indices: observation steps; pulse start and end and stop-flow start per set
    ObsInt ITIME{};
    SetInt IPS{}, IPE{}, NSTOP{};
    // solute counts: effluent, input, column content, and their values when the
    // current data set became current
    f32 EFFEL, TINPUT, SMASS, CMASS, EFFEL0, TINPUT0, TOTCOL0;
    int ITS = 0;    // step number
    int PASS = 0;   // pass count of the current step
    f32 DIFF, ALFA;
    // the current data set (JSET) and the values copied from its records
    int JSET = 1;
    f32 WFLX, CS, D, AREA, STOPDURA, V, RXL;
    int IPSC = 0, IPEC = 0, NSTOPC = 0;   // IPS, IPE, NSTOP of the current set
};

struct State {
    // ---------------------------------------------------------------- deck
    recio::Chars<70> TITLE;
    int DSET = 0;   // data sets
    int NOB = 0;    // observations of all data sets
    f32 TH, FMOB, AGGR, ROU, COL, CI, DW;
    f32 DT, DZ;     // time step (h) and depth increment (cm); halved in place by the step control
    f32 TPRINT;     // print interval of the final re-simulation; 0: none
    int MAXIT = 0;  // iteration limit of the fit
    f32 PVOL;       // pore volume per unit section area, TH·COL
    Params X{};     // model parameter vector (slots 1..15)
    int NP = 0;     // fitted parameters
    std::array<Code, MAXP + 1> PCODE{};   // their codes as read
    std::array<int, MAXP + 1> IFIT{};     // the slot of X each code names
    // DATASET records 1..DSET
    SetArr CS{}, WFLX{}, D{}, PVSTART{}, PVEND{}, VSTOPF{}, STOPDURA{}, XLEFF{}, AREA{};
    SetInt NOBS{};
    // observations: abscissa in pore volumes, observed relative concentration
    ObsArr TOBS{}, COBS{};

    // ---------------------------------------------------------------- grid
    int NZ = 0;     // the current data set's grid has nodes 1..NZ+1

    // ------------------------------------- sorbed phases of the immobile region (mg/kg)
    Nodes S1O{}, S2O{}, S3O{}, SIRO{};   // old level
    Nodes S1N{}, S2N{}, S3N{}, SIRN{};   // new level
    Nodes SE{};                          // equilibrium phase, one level

    // -------------------------------------- routine values kept from call to call
    f32 SUMS;       // KINETICS: sorbed total of the last pass that did not end its call
    f32 ZF, WA;     // RAO: table value at FMOB and shape factor
    power::Set<4> KPOW;   // KINETICS: the forms of its powers (kinetic_powers)

    // ------------------------------------------------------ column runs
    ColumnRun PDE;  // PDECN's own arrays and counts
    ColumnRun FIN;  // FINAL's own arrays and counts

    // rows of the tridiagonal system of a stop-flow pass
    Nodes IA{}, IB{}, IC{}, IR{};

    // ---------------------------------------------------------------- fit
    int NIT = 0;                 // iteration counter
    ObsArr CSIM{}, RECV{}, EREV{}, RES{}, CSIMP{};
    f32 SSQ, SSQOLD, SAVEX;
    std::array<std::array<f32, MAXFITOBS + 1>, MAXP + 1> P{};   // P(j,k): sensitivity
    std::array<f32, MAXP + 1> DB{};
    std::array<std::array<f32, MAXP + 1>, MAXP + 1> AN{}, AC{};   // AN(i,j): AN[i][j]

    // ---------------------------------------------------------------- statistics
    std::array<f32, MAXP + 1> SDIAG{};
    f32 RDF, RMS, TVAL, SSE, SSREG, MSE, MSR, FSTAT, RSQ1, RSQ2, SXX, YBAR, VARF;
    int NDF = 0;
    ObsArr LCLM{}, UCLM{};

    // ---------------------------------------------------------------- final re-simulation
    f32 TNEXT;
    // PEPROF(phase, set, node): SE, S1, S2, S3, SIR of each data set at the end of its pulse
    std::array<std::array<std::array<f32, MAXPROF + 1>, MAXSET + 1>, 6> PEPROF{};
};

// The one state of a program run (static storage).
extern State G;

// ------------------------------------------------------------ configuration
// What differs between the two programs; each program directory defines one.
enum class Build { KEBRO_FIT, VELK_MIM_FIT };

// KINETICS(I, X, CMO, CMN, CIMO, CIMN, ALFA): retention step of the immobile
// region at node I.
using KineticsFn = void (*)(State& S, int I, const Params& X, const Nodes& CMO, const Nodes& CMN,
                            const Nodes& CIMO, Nodes& CIMN, f32 ALFA);

struct Config {
    Build build;
    const char* program;       // diagnostics prefix and executable name
    const char* deck_file;     // unit 5
    const char* report_file;   // unit 6
    const char* plot_file;     // unit 3
    KineticsFn KINETICS;
    void (*READ_MODEL)(State&);      // the model-parameter records of the deck
    bool d_row;                      // a dispersion row among the per-data-set rows
    void (*ECHO)(const State&);      // the echo up to the data-set table
    void (*STEP_LINES)(const State&);// the two step lines after the first forward run
    int pass_limit;                  // Picard passes end after the pass whose count exceeds it
    double incubatn_tol;             // pass tolerance of a stop-flow period
    double final_tol;                // pass tolerance of the final re-simulation
    bool kinetics_at_step_end;       // KINETICS at every node when a flow step ends
    int final_max_nodes;             // node limit of the final re-simulation's profile tables (0: none)
};

// ------------------------------------------------------------ routines
// Deck (fitting/deck.cpp): connect units 5, 6, 3 and read the whole deck;
// then check it against the capacities (before anything is written).
void CONNECT(const Config& cfg);
void READ_DECK(State& S, const Config& cfg);
void CHECK_CAPACITY(const State& S, const Config& cfg);

// Echo and start of the fit (fitting/echo.cpp): the echo, the first forward
// run (NIT = 0, CSIM, RES, SSQ) and the step lines.
void ECHO_AND_START(State& S, const Config& cfg);

// One forward run of the column model (fitting/pdecn.cpp): CSIM, RECV and EREV
// at every observation the run serves; may halve DT and DZ.
void PDECN(State& S, const Config& cfg, const Params& X, ObsArr& CSIM, ObsArr& RECV, ObsArr& EREV);

// Mass recovery of the current data set at this step of a run, in per cent of
// its input: what the effluent and the column hold (MASSBAL, stored into
// R.SMASS and R.CMASS) beyond what they held when the set became current.
f32 RECOVERY(State& S, ColumnRun& R);

// What a column run does at its report point each step: after the effluent and
// input counts (step 4.5), before the end-of-step update.
struct StepReport {
    virtual void at_step(State& S, ColumnRun& R) = 0;

protected:
    ~StepReport() = default;
};

// The column run engine shared by PDECN and the final re-simulation: step
// control over all data sets, step indices, initial state, and the time loop,
// whose passes end when DIFF < TOL, DIFF is undefined or the pass count
// exceeds cfg.pass_limit.
void COLUMN_RUN(State& S, const Config& cfg, const Params& X, ColumnRun& R, double TOL,
                StepReport& report);

// The powers KINETICS takes of its centred immobile concentration CAV, in this
// order: CAV^(NEQ−1), CAV^NS1, CAV^NS2 and CAV^NEQ (KEBRO-FIT takes the first
// three).  The exponents stay put through a forward run and change only with
// a new iterate or a perturbation of a fitted exponent, so the forms are kept
// in S.KPOW from call to call and formed anew only when other exponents come.
inline const power::Set<4>& kinetic_powers(State& S, double NEQ, double NS1, double NS2) {
    const std::array<double, 4> E{NEQ - 1, NS1, NS2, NEQ};
    if (S.KPOW.exponents() != E) S.KPOW = power::Set<4>(E);
    return S.KPOW;
}

// Exchange coefficient ALFA of the mobile-immobile model (fitting/rao.cpp).
void RAO(State& S, f32 RXL, f32 V, f32& ALFA);

// Stop-flow period of the current data set (fitting/incubatn.cpp).
void INCUBATN(State& S, const Config& cfg, Nodes& CMO, Nodes& CMN, Nodes& CIMO, Nodes& CIMN,
              const Params& X, f32 STOPDURA, f32 ALFA);

// Sorbed and dissolved solute in the column (fitting/massbal.cpp).
void MASSBAL(const State& S, const Nodes& CMO, const Nodes& CMN, const Nodes& CIMO,
             const Nodes& CIMN, f32& SMASS, f32& CMASS, f32 AREA);

// Step control of all data sets, in order, on DT and DZ (the program-wide
// S.DT and S.DZ in a run).
void STEP_CONTROL(const State& S, f32& DT, f32& DZ);

// Step indices ITIME, IPS, IPE and NSTOP of a run with time step DT.
void STEP_INDICES(const State& S, f32 DT, ColumnRun& R);

// Picard passes of one step of the mobile region (rows A, B, C, R, solution
// into CMN); the inlet row carries the pulse, no inflow, or is closed.
enum class Inlet { PULSE, NO_PULSE, CLOSED };
void PASSES(State& S, const Config& cfg, const Params& X, const Nodes& CMO, Nodes& CMN,
            const Nodes& CIMO, Nodes& CIMN, f32 ALFA, f32 D, f32 V, Inlet inlet, f32 CS,
            Nodes& A, Nodes& B, Nodes& C, Nodes& R, double TOL, int& PASS, f32& DIFF);

// Elimination of a tridiagonal system without pivoting over nodes 1..N, in
// single precision; the solution stands in R.
void ELIMINATE(Nodes& A, Nodes& B, const Nodes& C, Nodes& R, int N);

// Elementary functions with the fitting programs' math-error diagnostic:
// "<program>: severe: math error in <sqrt|log|exp>", exit status 3
// (fitting/mathfn.cpp).  sqrt(−0) is −0, log(0) is −∞, undefined stays undefined.
double SQRT(double x);
double LOG(double x);
double EXP(double x);

// The program run: deck, echo, first forward run, fit and reports, close.
int RUN(const Config& cfg);

}  // namespace fitting
