// ZANTEL: transport of two homovalent cations through a layered soil profile
// under a steady water flux, ion 1 retained by binary cation exchange.
// Concentrations are relative to the constant total concentration CT (meq/ml);
// time in days, depth in cm.
#pragma once

#include <array>

#include "recio.hpp"

namespace zantel {

inline constexpr int MAXLAYER = 10;    // soil layers of one profile
inline constexpr int MAXNODE = 5001;   // depth nodes 1..NZ+1

// The whole state of one run.  Node and layer arrays are indexed from 1;
// row r of the tridiagonal system belongs to node r + 1.
struct State {
    recio::Chars<80> title;

    // Column and pulse: flux (cm/day), initial, pulse and after-pulse relative
    // concentrations of ion 1, total concentration (meq/ml).
    double WFLX, CI, CS, CA, CT;
    // Schedule (days) and grid: deck values, then the derived ones.
    double TTOTAL, TPULSE, TPRINT, DT, DX;
    int NX, IT;

    // Per layer: thickness (cm), moisture content (cm3/cm3), bulk density
    // (g/cm3), dispersion coefficient (cm2/day), exchange capacity (meq/g),
    // selectivity coefficient.
    std::array<double, MAXLAYER + 1> CL, RTH, ROU, RD, CEC, K12;
    std::array<int, MAXLAYER + 1> NB;   // layer ends; NB(NX) = NZ + 1

    int NZ;
    double PVOL;          // pore volume, cm
    double DTDZ2, DTDZ;   // DT/(2·DX·DX), DT/DX

    std::array<double, MAXNODE + 1> C1;     // old level (C1(1) the inlet)
    std::array<double, MAXNODE + 1> CN;     // new level, the iterate of the passes
    std::array<double, MAXNODE + 1> SE;     // exchanger ion 1: meq/g, per volume once printed
    std::array<double, MAXNODE + 1> RTHC1;  // solution ion 1 per volume (relative); scratch
    std::array<double, MAXNODE + 1> DIAG, SUPD, SUBD, RHS;

    int NPRINT, NTOTAL, NLOOP, NSTRIDE;
    double SUMC;     // running sum of C1(NZ) over the steps
    double TINPUT;   // ion 1 delivered, meq
    double TOTINI;   // initial ion 1 in solution and on the exchanger, meq
    double T;        // time of the current print, days
};

void connect_files();
void read_deck(State& s);
void echo(State& s);
void derive_grid(State& s);
void initial_state(State& s);
void exchange_step(State& s, double TNOW);
void print_step(State& s, int J);
void run_time_loop(State& s);
void close_files();

// Retardation 1 + ROU·CEC·dX/dC/(RTH·CT) of node i in layer l at the
// time-centred concentration (CN(i) + C1(i))/2.
double exchange_retardation(const State& s, int i, int l);

}  // namespace zantel
