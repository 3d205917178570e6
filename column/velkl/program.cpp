// VELKL run outside the time step: files, deck and echo, step control, layer
// mapping, initial state, print schedule, and the print of each interval
// (profile, salt balance, plot row).
#include <bit>
#include <cstdint>

#include "capacity.hpp"
#include "kernels.hpp"
#include "layers.hpp"
#include "stepctl.hpp"
#include "velkl.hpp"

namespace velkl {

State state;

namespace {

constexpr auto& PLOTHEAD = recio::fmt<"(TR9,' CASE   ','  TIME  ',TR7,'   V/V0   ',TR5,'   C/C0')">;
constexpr auto& ROWFMT = recio::fmt<"(TR5,2F10.4,TR6,F12.6,TR4,F10.4)">;
constexpr auto& LAYERLINE = recio::fmt<"(TR7,'                        LAYER ',I3,'       =',F11.5)">;
constexpr auto& PROFILEROW = recio::fmt<"(F7.2,TR1,F10.4,TR1,F10.4,TR1,F10.4,TR1,3(F10.4,TR1),F10.3)">;
constexpr auto& BALANCE = recio::fmt<"(//TR2,'S A L T   B A L A N C E :'//TR7,'TOTAL INPUT SOLUTE FROM PULSE      (MG)  =',F10.4/TR7,'TOTAL SOLUTE  SOIL SOLUTION PHASE  (MG)  =',F10.4/TR7,'TOTAL SORBED IN (EQUILIB) PHASE SE (MG)  =',F10.4/TR7,'TOTAL SORBED IN (KINETIC) PHASE S1 (MG)  =',F10.4/TR7,'TOTAL SORBED IN (KINETIC) PHASE S2 (MG)  =',F10.4/TR7,'TOTAL SORBED IN (KINETIC) PHASE S3 (MG)  =',F10.4/TR7,'TOTAL SORBED IN IRREVERSIBE PHASE  (MG)  =',F10.4/TR7,'TOTAL SOLUTE IN THE EFFLUENT       (MG)  =',F10.4/TR7,'MASS BALANCE (CALC.OUTPUT/INPUT)    (%)  =',F10.4/)">;

using LP = Params<LayerVals>;
using NP = Params<NodeVals>;

// The fifteen layer parameters in deck order, each with its echo heading.
struct LayerItem {
    const recio::Format* heading;
    LayerVals LP::*value;
};
const LayerItem LAYER_ITEMS[] = {
    {&recio::fmt<"(/TR5,'8.  SOIL LAYER THICKNESS, CM          (CL) ')">, &LP::CL},
    {&recio::fmt<"(/TR5,'9.  MOISTURE CONTENT, CM3/CM3         (TH) ')">, &LP::TH},
    {&recio::fmt<"(/TR4,'10.  BULK DENSITY, G/CM3              (ROU)')">, &LP::ROU},
    {&recio::fmt<"(/TR4,'11.  DISPERSION COEFFICIENT, CM2/DAY    (D)')">, &LP::D},
    {&recio::fmt<"(/TR4,'12.  DISTRIBUTION COEFFICIENT, CM3/G   (KD)')">, &LP::KD},
    {&recio::fmt<"(/TR4,'13.  NONLINEAR EQUILIB. PARAMETER, N  (NEQ)')">, &LP::NEQ},
    {&recio::fmt<"(/TR4,'14.  FORWARD RATE REACTION, K1, DAY-1  (K1)')">, &LP::K1},
    {&recio::fmt<"(/TR4,'15.  BACKWARD RATE REACTION, K2, DAY-1 (K2)')">, &LP::K2},
    {&recio::fmt<"(/TR4,'16.  NONLINEAR KINETIC PARAMETER, W,    (W)')">, &LP::W},
    {&recio::fmt<"(/TR4,'17.  FORWARD RATE REACTION, K3, DAY-1  (K3)')">, &LP::K3},
    {&recio::fmt<"(/TR4,'18.  BACKWARD RATE REACTION, K4, DAY-1 (K4)')">, &LP::K4},
    {&recio::fmt<"(/TR4,'19.  NONLINEAR KINETIC PARAMETER, U,    (U)')">, &LP::U},
    {&recio::fmt<"(/TR4,'20.  IRRIVERSIBLE REACTION RATE,KS,DAY-1(KS)')">, &LP::KS},
    {&recio::fmt<"(/TR4,'21.  FORWARD RATE REACTION, K5, DAY-1  (K5)')">, &LP::K5},
    {&recio::fmt<"(/TR4,'22.  BACKWARD RATE REACTION, K6,DAY-1  (K6)')">, &LP::K6},
};

// The layer parameters in the order they are spread onto the nodes, each as
// its per-layer and its per-node array.
struct Spread {
    LayerVals LP::*layer;
    NodeVals NP::*node;
};
constexpr Spread SPREAD_ORDER[] = {
    {&LP::TH, &NP::TH}, {&LP::ROU, &NP::ROU}, {&LP::D, &NP::D},   {&LP::K1, &NP::K1},   {&LP::K2, &NP::K2},
    {&LP::W, &NP::W},   {&LP::K3, &NP::K3},   {&LP::K4, &NP::K4}, {&LP::U, &NP::U},     {&LP::KD, &NP::KD},
    {&LP::NEQ, &NP::NEQ}, {&LP::KS, &NP::KS}, {&LP::K5, &NP::K5}, {&LP::K6, &NP::K6}};

// Equal bits: the same exponent for every power, the sign of zero and NaN
// included.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The stretches of nodes with bit-identical NEQ, W and U, in node order, and
// the forms of their powers.  Layer values and interface means come in at
// most 2·NX − 1 pieces down the profile, so the stretches fit.
void form_node_powers(State& s) {
    const auto& n = s.node;
    int k = 0;
    for (int J = 1; J <= s.NZ + 1; ++J) {
        const bool same = k > 0 && same_bits(n.NEQ[J], n.NEQ[J - 1]) && same_bits(n.W[J], n.W[J - 1]) &&
                          same_bits(n.U[J], n.U[J - 1]);
        if (!same) {
            ++k;
            s.powers[k] = NodePowers{.disp = power::Law(1 - n.NEQ[J]),
                                     .rows = power::Set<3>({n.NEQ[J] - 1, n.W[J], n.U[J]}),
                                     .kinetic = power::Set<2>({n.W[J], n.U[J]}),
                                     .equil = power::Law(n.NEQ[J])};
        }
        s.stretch[J] = static_cast<unsigned char>(k);
    }
    s.NSTRETCH = k;
}

// Integral over the whole profile, nodes 1..NZ+1, of the integrand in s.F.
double profile_total(State& s) {
    column::INTEG(s.DZ, s.F, s.G, s.NZ + 1);
    return s.G[s.NZ + 1];
}

}  // namespace

void connect_files() {
    recio::connect(5, "VELKL-INPUT.DAT");
    recio::connect(6, "VELKL-OUTPUT.DAT");
    recio::connect(3, "VELKL-PLOT.DAT");
}

// Title line, echoed to the report between the two plot headings.
void read_title(State& s) {
    recio::Writer(3, PLOTHEAD).end();
    recio::read<"(A80)">(5, s.title);
    recio::write<"(A80)">(6, s.title);
    recio::Writer(3, PLOTHEAD).end();
}

// Deck lines 2 to 11, then NX blocks of a heading line and fifteen values.
void read_deck(State& s) {
    recio::read<"(TR50,F20.6)">(5, s.WFLX, s.CI, s.CS);
    recio::read<"(TR50,F20.6)">(5, s.TPULSE, s.TTOTAL, s.TPRINT, s.DT, s.DZ);
    recio::read<"(TR50,I3)">(5, s.NX);
    if (s.NX < 1 || s.NX > MAXLAYERS) recio::beyond_capacity("number of soil layers (NX) not 1 to 10");
    recio::read<"(TR50,I3)">(5, s.IT);
    auto& y = s.lay;
    for (int L = 1; L <= s.NX; ++L) {
        recio::read<"(A80)">(5);
        recio::read<"(TR50,F20.6)">(5, y.CL[L], y.TH[L], y.ROU[L], y.D[L], y.KD[L], y.NEQ[L], y.K1[L],
                                    y.K2[L], y.W[L], y.K3[L], y.K4[L], y.U[L], y.KS[L], y.K5[L], y.K6[L]);
    }
}

void echo_input(const State& s) {
    recio::write<"(//TR7//TR7,'**************************************************************'//TR7,'                         V.  E.  L.  K.                       '//TR7,'**************************************************************'//TR7,'       SIMULATION RESULTS USING VELK MODEL FOR TRANSPORT     '//TR7,'                             AND                              '//TR7,'         RETENTION OF CHEMICALS IN LAYERED SOILS      '//TR7,'                            UNDER                            '//TR7,'                  STEADY WATER FLOW CONDITIONS        '//TR7,'                         '//TR7,'**************************************************************')">(6);
    recio::write<"(//TR2,'INPUT PARAMETERS :'//TR5,'1.  WATER FLUX,CM/DAY               (WFLX) =',F11.5/TR5,'2.  INITIAL CONCENTRATION, MG/ML      (CI) =',F11.5/TR5,'3.  CONC. IN INPUT PULSE, MG/ML       (CS) =',F11.5/TR5,'4.  INITIAL TIME STEP CHOSEN, DAYS    (DT) =',F11.5/TR5,'5.  INITIAL INCREMENTAL DISTANCE, CM  (DZ) =',F11.5/)">(
        6, s.WFLX, s.CI, s.CS, s.DT, s.DZ);
    recio::write<"(/TR5,'6.  NUMBER OF SOIL LAYERS             (NX) =',I3/)">(6, s.NX);
    recio::write<"(/TR5,'7.  NUMBER OF ITERATIONS DESIRED      (IT) =',I3/)">(6, s.IT);
    for (const LayerItem& item : LAYER_ITEMS) {
        recio::Writer(6, *item.heading).end();
        for (int L = 1; L <= s.NX; ++L) recio::Writer(6, LAYERLINE) << L << (s.lay.*item.value)[L];
    }
    recio::write<"(/TR4,'23.  INPUT PULSE DURATION, DAYS     (TPULSE) =',F11.5//TR4,'24.  TOTAL SIMULATION TIME, DAYS    (TTOTAL) =',F11.5//TR4,'25.  PRINTOUT TIME DESIRED, DAYS    (TPRINT) =',F11.5////)">(
        6, s.TPULSE, s.TTOTAL, s.TPRINT);
}

// Courant and grid-Peclet control on the velocity and dispersion of layer 1
// only; DTDZ2 = DT/(2·DZ·DZ) and DTDZ = DT/DZ of the final DT and DZ.
void control_steps(State& s) {
    double V1 = s.WFLX / s.lay.TH[1];
    double D1 = s.lay.D[1];
    if (!stepctl::usable(V1, D1))
        recio::beyond_capacity("flux, moisture content or dispersion of layer 1 not positive");
    stepctl::STEPCTL(V1, D1, s.DT, s.DZ, s.DTDZ2, s.DTDZ);
}

// Layer ends on the chosen grid, NZ, and every layer value spread onto the
// nodes; the layer velocities WFLX/TH(L) last, then the forms of the nodes'
// powers.
void map_layers(State& s) {
    column::layer_ends(s.lay.CL, s.NX, s.DZ, s.NB);
    if (s.NB[1] < 1) recio::beyond_capacity("first layer thinner than half a depth increment (NB(1) < 1)");
    for (int L = 2; L <= s.NX; ++L)
        if (s.NB[L] < s.NB[L - 1]) recio::beyond_capacity("layer ends decrease (negative layer thickness)");
    s.NZ = s.NB[s.NX];
    if (s.NZ < 2) recio::beyond_capacity("fewer than 3 nodes (NZ < 2)");
    if (s.NZ > MAXNZ) recio::beyond_capacity("more than 24001 nodes");
    s.NB[s.NX] = s.NZ + 1;

    const int NX = s.NX;
    for (const Spread& p : SPREAD_ORDER) column::LAYERS(s.NB, s.lay.*p.layer, s.node.*p.node, NX, NX - 1);
    LayerVals VL{};
    for (int L = 1; L <= NX; ++L) VL[L] = s.WFLX / s.lay.TH[L];
    column::LAYERS(s.NB, VL, s.V, NX, NX - 1);
    form_node_powers(s);
}

// Uniform initial solution concentration CI, no sorbed solute.
void initialise(State& s) {
    for (int J = 1; J <= s.NZ + 1; ++J) {
        s.S1[J] = 0;
        s.S1N[J] = 0;
        s.S2[J] = 0;
        s.S2N[J] = 0;
        s.S3[J] = 0;
        s.SIR[J] = 0;
        s.C[J] = s.CI;
        s.CN[J] = s.CI;
    }
}

void write_increments(const State& s) {
    recio::write<"(TR2,'THE INCREMENTS USED WERE :'//TR5,'1. SIMULATION DEPTH INTERVAL,CM     (DZ)   =',F10.5/TR5,'2. INCERMENTAL TIME STEP,DAY       (DT)   =',F10.5///)">(
        6, s.DZ, s.DT);
}

// Steps per print interval, total steps and print intervals; solute
// delivered by the whole pulse, TMASSIN = TPULSE·CS·WFLX (mg/cm2).
void schedule(State& s) {
    s.NPRINT = deck::checked_int(s.TPRINT / s.DT + 0.5, "print interval (TPRINT) out of range");
    if (s.NPRINT < 1) recio::beyond_capacity("print interval below half a time step (NPRINT < 1)");
    s.NTOTAL = deck::checked_int(s.TTOTAL / s.DT + 0.5, "total time (TTOTAL) out of range");
    s.NLOOP = s.NTOTAL / s.NPRINT;
    s.SUMC = 0;
    s.TMASSIN = (s.TPULSE * s.CS) * s.WFLX;
}

// Print of interval J: effluent C/C0, the profile of solution and sorbed
// phases, and the salt balance, every total the integral over the profile
// of its amount per volume of soil (mg/cm2 of column section).
void print(State& s, int J) {
    const auto& n = s.node;
    const int NZ = s.NZ;
    s.T = J * s.TPRINT;
    recio::write<"(/////////TR2,'S I M U L A T I O N    T I M E  (DAY)  =',F8.2/)">(6, s.T);

    double PVOL = 0;
    for (int L = 1; L <= s.NX; ++L) PVOL = PVOL + s.lay.CL[L] * s.lay.TH[L];
    double VV0 = (s.WFLX * s.T) / PVOL;
    double CREL = s.C[NZ] / s.CREF;
    recio::write<"(TR2,'PORE VOLUMES (V/V0) =',F10.4,TR8,'REL. CONCENTRATION (C/C0) =',F8.4)">(6, VV0, CREL);
    recio::Writer(recio::CONSOLE, ROWFMT) << VV0 << CREL;
    recio::write<"(///' ',72('*')//' ',TR20,'CONCENTRATION DISTRIBUTION'//' ',72('*')//' ',TR1,'DEPTH   SOLUTION    EQUIL     KINETIC      KINETIC     KINETIC    IRRV.   TOTAL'/TR10,' CONC.',TR4,'   PHASE     PHASE 1     PHASE 2     PHASE 3    SINK    SORBED '/'   Z        C           SE         S1          S2         S3       SIR '//TR1,' CM ',TR2,'   --MG/L--',TR2,'   -----------------------------MG/KG------------------------'/)">(6);

    for (int N = 1; N <= NZ + 1; ++N) {
        double Z = (N - 1) * s.DZ;
        double SE = n.KD[N] * s.powers[s.stretch[N]].equil(s.C[N]);
        double ST = SE + s.S1[N] + s.S2[N] + s.S3[N] + s.SIR[N];
        recio::Writer(recio::CONSOLE, PROFILEROW) << Z << s.C[N] << SE << s.S1[N] << s.S2[N] << s.S3[N] << s.SIR[N] << ST;
        recio::Writer(6, PROFILEROW) << Z << s.C[N] << SE << s.S1[N] << s.S2[N] << s.S3[N] << s.SIR[N] << ST;
    }

    for (int N = 1; N <= NZ + 1; ++N) s.F[N] = (s.C[N] - s.CI) * n.TH[N];
    double SOLN = profile_total(s);
    for (int N = 1; N <= NZ + 1; ++N) s.F[N] = n.KD[N] * n.ROU[N] * s.powers[s.stretch[N]].equil(s.C[N]);
    double SET = profile_total(s);
    double TINPUT = (s.T * s.CS) * s.WFLX;
    if (TINPUT > s.TMASSIN) TINPUT = s.TMASSIN;
    if (s.CS == 0) TINPUT = s.TMASSIN;
    for (int N = 1; N <= NZ + 1; ++N) s.F[N] = n.ROU[N] * s.S1[N];
    double S1T = profile_total(s);
    for (int N = 1; N <= NZ + 1; ++N) s.F[N] = n.ROU[N] * s.S2[N];
    double S2T = profile_total(s);
    for (int N = 1; N <= NZ + 1; ++N) s.F[N] = n.ROU[N] * s.S3[N];
    double S3T = profile_total(s);
    double EFFEL = (s.DT * s.WFLX) * s.SUMC;
    for (int N = 1; N <= NZ + 1; ++N) s.F[N] = n.ROU[N] * s.SIR[N];
    double SIRT = profile_total(s);
    double MB = (EFFEL + S1T + S2T + S3T + SIRT + SET + SOLN) * 100 / TINPUT;
    recio::Writer(6, BALANCE) << TINPUT << SOLN << SET << S1T << S2T << S3T << SIRT << EFFEL << MB;
    recio::Writer(recio::CONSOLE, BALANCE) << TINPUT << SOLN << SET << S1T << S2T << S3T << SIRT << EFFEL << MB;

    recio::Writer(3, ROWFMT) << f32(1.0) << s.T << VV0 << CREL;
}

void close_files() {
    recio::close(3);
    recio::close(5);
    recio::close(6);
}

}  // namespace velkl
