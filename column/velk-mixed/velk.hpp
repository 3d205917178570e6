// VELK-MIXED: one-dimensional transport of a herbicide through a uniform soil
// column whose sorbent is a mixture of two fractions, each with its own
// multi-reaction retention parameters, under steady water flow that may be
// interrupted.  Hours, cm, mg/L in solution, mg/kg sorbed.
//
// All state of a run lives in one record of fixed-capacity arrays in static
// storage; node arrays are indexed 1..NZ+1 as the formulas are (element 0 is
// never used), fraction arrays 1..2.  Nothing is allocated while a case runs.
#pragma once

#include <array>

#include "records.hpp"
#include "recio.hpp"

namespace velk {

inline constexpr int MAXNODE = 12001;   // NZ + 1 at most
inline constexpr int MAXSTOP = 10;      // flow interruptions per case at most

using Nodes = std::array<double, MAXNODE + 1>;
template <class T>
using PerFraction = std::array<T, 3>;   // fractions 1 and 2

struct State {
    // Run.
    recio::Chars<80> TITLE;
    int NCASE, ICASE;

    // COLUMN: moisture content (cm3/cm3), bulk density (g/cm3), length (cm),
    // water flux (cm/h), initial concentration (mg/L), dispersion (cm2/h),
    // weight of fraction 2 in the sorbent.
    double TH, ROU, COL, WFLX, CI, D, FRAC;

    // PULSE: applied concentration (0 once the pulse has ended), its length in
    // pore volumes, and the solute the whole pulse delivers.
    double CS, VPULSE, TMASSIN;

    // Retention parameters of each fraction; IT is the number of passes per
    // flow step once the run has added 1 to the deck value.
    PerFraction<records::RETPARS> R;
    int IT;

    // PRTSCHED in pore volumes, and the step counts derived from it.
    double VPRINT, VTOTAL;
    int NPRINT, NTOTAL, NLOOP;

    // GRID: nodes 1..NZ+1 at depth (i-1)·DZ; DTDZ2 = DT/(2·DZ·DZ), DTDZ = DT/DZ;
    // V = WFLX/TH the pore-water velocity; DPV the pore volumes of one step.
    double DT, DZ;
    int NZ;
    double DTDZ2, DTDZ, V, DPV;

    // STOPSET: interruptions in deck order, their start in pore volumes, their
    // duration in hours and the flow step after which each starts; DE = DE1·DE2
    // replaces D while the water stands; ISTOP is the next interruption.
    int NS;
    std::array<double, MAXSTOP + 1> VSTOPF, STOPDURA;
    std::array<int, MAXSTOP + 1> NSTOP;
    double DE1, DE2, DE;
    int ISTOP;

    // Time and effluent bookkeeping.
    int KSTEP;                                   // flow step, from 1 in each case
    double TFLOW, T, VV0, CREF, CREL, SUMC;

    // Solution: old level C and new level (pass iterate) CN, mg/L.
    Nodes C, CN;
    // Sorbed phases of each fraction (old level) and new levels of S1, S2, mg/kg.
    PerFraction<Nodes> S1, S2, S3, SIR, S1N, S2N;
    // One tridiagonal system; row i belongs to node i + 1.
    Nodes DIAG, SUPD, SUBD, RHS;
    // Integrand and running integral of a salt-balance term.
    Nodes F, G;
};

// The program-wide state.
extern State st;

// Flow step and its parts (svelk.cpp).
void SVELK();
void reaction_terms();
void new_level();
void kinetic_update();
void end_of_step();

// Flow interruption (stopflow.cpp).
void STOPFLOW();
void stopflow_step();

// Output of a print interval and around an interruption (report.cpp).
void effluent_block();
void plot_row();
void print_report();
void salt_balance();

// Program run order (program.cpp); the initial state of a case: CI on every
// node, nothing sorbed.
void initial_state();
void open_run();
void run_case();
void close_run();

}  // namespace velk
