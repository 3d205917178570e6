// VELKL: transport of a reactive solute through a layered soil profile under a
// steady water flux (days, cm, mg).  One deck, one simulation.  The state is
// one plain record of fixed-capacity arrays in static storage; the routines
// below are free functions over it, in the order the run uses them.
#pragma once

#include <array>

#include "power.hpp"
#include "recio.hpp"

namespace velkl {

inline constexpr int MAXLAYERS = 10;
inline constexpr int MAXNZ = 24000;   // depth intervals: at most 24001 nodes

// Per-layer values, layers 1..MAXLAYERS.
using LayerVals = std::array<double, MAXLAYERS + 1>;
// Node values, nodes 1..NZ+1, plus one spare node NZ+2 that stays zero: the
// interface mean below a last layer that fills no node reads it.
using NodeVals = std::array<double, MAXNZ + 3>;
// Rows of the tridiagonal system, rows 1..NZ−1 (row I belongs to node I+1).
using RowVals = std::array<double, MAXNZ + 1>;

// One layer parameter set, per layer or spread onto the nodes: thickness
// (cm, layers only), moisture content (cm3/cm3), bulk density (g/cm3),
// dispersion coefficient (cm2/day), then the retention parameters: SE = KD·C^NEQ,
// S1 forward K1 on C^W and backward K2, S2 forward K3 on C^U and backward K4,
// S2 to S3 K5 and back K6, irreversible sink KS (rates per day).
template <class A>
struct Params {
    A CL{}, TH{}, ROU{}, D{}, KD{}, NEQ{}, K1{}, K2{}, W{}, K3{}, K4{}, U{}, KS{}, K5{}, K6{};
};

// Stretches of nodes that share their exponents NEQ, W and U: the nodes of a
// layer, or an interface node with the means of the layers around it.  NX
// layers make at most 2·NX − 1 of them.
inline constexpr int MAXSTRETCH = 2 * MAXLAYERS - 1;

// The powers a node takes in a pass, their forms settled once for its stretch.
struct NodePowers {
    power::Law disp;         // CAV^(1 − NEQ), the retardation of the dispersion correction
    power::Set<3> rows;      // CAV^(NEQ − 1), CAV^W, CAV^U of the retention terms
    power::Set<2> kinetic;   // CAV^W, CAV^U of the kinetic phases
    power::Law equil;        // C^NEQ of the equilibrium phase in the print
};

struct State {
    recio::Chars<80> title;
    double WFLX = 0, CI = 0, CS = 0;            // cm/day, mg/ml, mg/ml
    double TPULSE = 0, TTOTAL = 0, TPRINT = 0;  // days
    double DT = 0, DZ = 0;                      // day, cm
    int NX = 0, IT = 0;

    Params<LayerVals> lay;          // as read, per layer
    Params<NodeVals> node;          // spread onto the nodes (CL unused)
    NodeVals V{};                   // pore-water velocity WFLX/TH per node, cm/day
    std::array<int, MAXLAYERS + 1> NB{};
    int NZ = 0;
    // The powers of each stretch of equal exponents (1..NSTRETCH) and the
    // stretch of each node, both set with the node values.
    std::array<NodePowers, MAXSTRETCH + 1> powers{};
    std::array<unsigned char, MAXNZ + 3> stretch{};
    int NSTRETCH = 0;

    NodeVals C{}, CN{}, DEF{}, S1{}, S1N{}, S2{}, S2N{}, S3{}, SIR{};
    RowVals DIAG{}, SUPD{}, SUBD{}, RHS{};
    double DTDZ2 = 0, DTDZ = 0;

    int NPRINT = 0, NTOTAL = 0, NLOOP = 0;
    double CREF = 0, TMASSIN = 0, SUMC = 0, T = 0;

    NodeVals F{}, G{};              // integrand and running integral of a balance total
};

// The program's state (static storage, zero at start).
extern State state;

// Run order of the program.
void connect_files();
void read_title(State& s);             // and the doubled plot heading
void read_deck(State& s);
void echo_input(const State& s);
void control_steps(State& s);          // STEPCTL on layer 1
void map_layers(State& s);             // layer ends NB, NZ, LAYERS and the node powers
void initialise(State& s);
void write_increments(const State& s);
void schedule(State& s);               // NPRINT, NTOTAL, NLOOP, SUMC, TMASSIN
void step(State& s, int J, int K);     // one time step (print interval J, step K)
void print(State& s, int J);           // profile, salt balance and plot row
void close_files();

// One pass of the time step and its parts, in their order.
void pass(State& s);
void correct_dispersion(State& s);
void inlet(State& s);
void assemble_rows(State& s);
void outlet_and_inlet_terms(State& s);
void retention_terms(State& s);
void solve(State& s);
void kinetic_phases(State& s);

}  // namespace velkl
