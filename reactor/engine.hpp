// Flow-reactor engine: one well-mixed cell of solution volume VOLUME (cm3)
// holding a soil mass MASS (g), fed at QFLOW (cm3/min) with the applied
// concentration CS, with flow interruptions in elapsed time (minutes).
//
// The solute in solution C (mg/L) exchanges with five sorbed phases (mg/kg)
// of the multi-reaction model, WSR = VOLUME/MASS being the solution-to-soil
// ratio:
//   SE  = KD·C^NEQ                                   (equilibrium)
//   dS1/dt  = WSR·K1·C^NS1 − K2·S1
//   dS2/dt  = WSR·K3·C^NS2 − (K4 + K5)·S2 + K6·S3
//   dS3/dt  = K5·S2 − K6·S3
//   dSIR/dt = WSR·KS·C                               (irreversible sink)
// Each step solves the kinetics time-centred over six passes, re-establishes
// the equilibrium phase, then mixes the inflow into the cell explicitly unless
// the flow is interrupted.
#pragma once

#include <array>

#include "recio.hpp"
#include "records.hpp"
#include "step_size.hpp"

namespace reactor {

inline constexpr int MAXNS = 5;   // flow interruptions of one case

// The lower bound of the joint solution + equilibrium amount, as a
// concentration, below which EQUIL leaves the cell as it is: the
// single-precision value of 1.0E-19.
inline constexpr double CTOTMIN = static_cast<double>(1.0e-19f);
inline constexpr double EQTOL = 1e-6;      // convergence of one EQUIL cycle
inline constexpr int EQSWEEPS = 5;         // sweeps per EQUIL cycle
inline constexpr int EQMAXCYC = 1000;      // cycles before EQUIL gives up
inline constexpr int NPASS = 6;            // passes per CELLSTEP

// The whole state of a flow-reactor run, engine and program alike; one
// instance lives in static storage.  Interruption arrays are indexed 1..NS.
struct FLOW {
    recio::Chars<80> TITLE;   // deck title, then each case's title
    int NCASE = 0, ICASE = 0;
    // VESSEL: solution volume (cm3), soil mass (g), flow rate (cm3/min)
    double VOLUME = 0, MASS = 0, QFLOW = 0;
    // Vessel values as the deck gives them (FENDAL: MASS, d, A; GOLVIN:
    // VOLUME, MASS); the configuration turns them into VOLUME and MASS.
    std::array<double, 4> VES{};
    records::RETPARS RP;
    // PULSE: applied concentration, the one applied once the flow time
    // passes TPULSE, and the initial concentration of the cell (mg/L)
    double CS = 0, CA = 0, TPULSE = 0, CI = 0;
    // STOPSET
    int NS = 0;
    std::array<double, MAXNS + 1> TSTOPF{}, STOPDURA{};
    // Interruption windows in elapsed time: all of them, the active one
    // (TBEG..TEND, number IWIN) and the next one (TBEG2..TEND2).
    std::array<double, MAXNS + 1> TBEGW{}, TENDW{};
    int IWIN = 1;
    double TBEG = 0, TEND = 0, TBEG2 = 0, TEND2 = 0;
    // Clock: elapsed time, flow time, step, flow time credited by a step
    double T = 0, TFLOW = 0, DT = DTBIG, DELT = DTBIG;
    // Cell state (mg/L, mg/kg; the deck gives the initial S1, S2, S3, SIR)
    // and pass iterates
    double C = 0, CN = 0;
    double SE = 0, S1 = 0, S2 = 0, S3 = 0, SIR = 0, ST = 0;
    double S1N = 0, S2N = 0, S3N = 0;
    // SALTBAL: solute carried in and out by the flow, initial content (µg)
    double TINPUT = 0, EFFEL = 0, TOTINI = 0, MB = 0;
    // PRTSCHED
    double TTOTAL = 0, TPRINT = 0;
    int NPRINT = 0, NTOTAL = 0, NLOOP = 0;
    double VFLOW = 0;
};

// The cell at the start of a case: the deck's concentration CI and sorbed
// amounts, SE empty, the clock and the flow balances at zero, TOTINI the
// solute present (µg).
void INITCELL(FLOW& s);

// Places the interruption windows of a case in elapsed time and makes the
// first one active.
void SETWIN(FLOW& s);

// Freundlich re-partition between C and SE at fixed joint amount
// VOLUME·C + MASS·SE.  The initial form (STEPFORM false) is skipped for KD = 0
// and leaves CN alone; the step form sets CN = C.  Returns the cycles made
// (0 when skipped; EQMAXCYC when it gave up and took the last sweep value).
int EQUIL(FLOW& s, bool STEPFORM);

// One time step of DT minutes: reactions, equilibrium, pulse switch, mixing,
// window change and the flow balances.
void CELLSTEP(FLOW& s);

}  // namespace reactor
