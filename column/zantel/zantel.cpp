// ZANTEL run: deck, echo, grid, initial state, exchange time steps and prints.
#include "zantel.hpp"

#include <cmath>
#include <string>

#include "capacity.hpp"
#include "kernels.hpp"
#include "layer_map.hpp"
#include "stepctl.hpp"

namespace zantel {

namespace {

constexpr int DECK = 5;
constexpr int REPORT = 6;
constexpr int PLOT = 3;

// Items 3 to 8 of the echo, written to the report and again to the console:
// banner, scalar inputs, layer count, passes and the thickness heading.
void echo_head(int unit, const State& s) {
    recio::write<"(////TR2,'***************************************************************'"
                 "//TR2,'CATION EXCHANGE M O D E L (DULT)     '"
                 "//TR2,'FOR LAYERED SOIL PROFILE  '"
                 "//TR2,'NUMERICAL SOLUTION OF THE SOLUTE CONVECTIVE-DISPERSIVE EQUATION'"
                 "//TR2,'UNDER STEADY STATE WATER FLUX CONDITION'"
                 "//TR12,'FOR TWO HOMOVALENT IONS AND FOR CONSTANT ION'"
                 "//TR12,'STRENGTH OR TOTAL CONCENTRATION'"
                 "//TR2,'***************************************************************')">(unit);
    recio::write<"(//TR2,'INPUT PARAMETERS  '"
                 "//TR5,'1. WATER FLUX, CM/DAY,              (WFLX) = ',F11.5"
                 "/TR5,'3. CONC. IN INPUT PULSE, RELATIVE     (CS) = ',F11.5"
                 "/TR5,'4. TOTAL SOLUTE CONCENTRATION, MEQ/ML, (CT)= ',F11.5"
                 "/TR5,'5. CONC. AFTER PULSE, RELATIVE        (CA) = ',F11.5/)">(
        unit, s.WFLX, s.CS, s.CT, s.CA);
    recio::write<"(TR5,'6. PULSE DURATION, DAYS,          (TPULSE) = ',F11.5"
                 "/TR5,'7. TOTAL SIMULATION TIME, DAYS    (TTOTAL) = ',F11.5"
                 "/TR5,'8. PRINTOUT TIME DESIRED, DAYS    (TPRINT) = ',F11.5"
                 "/TR5,'9. INITIAL TIME STEP, DAYS,           (DT) = ',F11.5"
                 "/TR4,'10. INITIAL INCREMENT DEPTH STEP,  CM  (DX) = ',F11.5/)">(
        unit, s.TPULSE, s.TTOTAL, s.TPRINT, s.DT, s.DX);
    recio::write<"(TR4,'11. NUMBER OF SOIL LAYERS              (NX) = ',I3)">(unit, s.NX);
    recio::write<"(/TR4,'12. NUMBER OF ITERATION DESIRED        (IT) = ',I3)">(unit, s.IT);
    recio::write<"(/TR4,'13. SOIL LAYER THICKNESS, CM     (L):')">(unit);
}

// One report line per layer of a per-layer parameter.
void layer_lines(const State& s, const std::array<double, MAXLAYER + 1>& p) {
    for (int l = 1; l <= s.NX; ++l)
        recio::write<"(TR7,'        LAYER       ',I3,'    =     ',F20.6)">(REPORT, l, p[l]);
}

}  // namespace

void connect_files() {
    recio::connect(DECK, "ZANTEL-INPUT.DAT");
    recio::connect(REPORT, "ZANTEL-OUTPUT.DAT");
    recio::connect(PLOT, "ZANTEL-PLOT.DAT");
}

void close_files() {
    recio::close(DECK);
    recio::close(REPORT);
    recio::close(PLOT);
}

// The deck, top to bottom; the title is echoed as soon as it is read.
void read_deck(State& s) {
    recio::read<"(A64)">(DECK, s.title);
    recio::write<"(A64)">(REPORT, s.title);
    recio::read<"(TR66,F20.6)">(DECK, s.WFLX, s.CI, s.CS, s.CA, s.CT);
    recio::read<"(TR66,F20.6)">(DECK, s.TTOTAL, s.TPULSE, s.TPRINT, s.DT, s.DX);
    recio::read<"(TR66,I3)">(DECK, s.NX);
    if (s.NX < 1 || s.NX > MAXLAYER)
        recio::beyond_capacity("number of soil layers (NX) outside 1 to 10");
    recio::read<"(TR66,I3)">(DECK, s.IT);
    for (int l = 1; l <= s.NX; ++l) {
        recio::read<"(A64)">(DECK);
        recio::read<"(TR66,F20.6)">(DECK, s.CL[l], s.RTH[l], s.ROU[l], s.RD[l], s.CEC[l], s.K12[l]);
    }
}

// Plot heading, then the echo: its head to the report and the console, the
// layer values to the report only.
void echo(State& s) {
    recio::write<"(TR8,'TIME',TR13,'VV0',TR13,'C1',TR13,'C2')">(PLOT);
    echo_head(REPORT, s);
    echo_head(recio::CONSOLE, s);
    layer_lines(s, s.CL);
    recio::write<"(/TR4,'14. SOIL MOISTURE CONTENT, CM3/CM3, (RTH):')">(REPORT);
    layer_lines(s, s.RTH);
    recio::write<"(/TR4,'15. SOIL BULK DENSITY, G/CM3, (ROU):')">(REPORT);
    layer_lines(s, s.ROU);
    recio::write<"(/TR4,'16. DISPERSION COEFFICIENT, CM2/DAY, (RD):')">(REPORT);
    layer_lines(s, s.RD);
    recio::write<"(/TR4,'17. CATION EXCHANGE CAPACITY, MEQ/G, (CEC):')">(REPORT);
    layer_lines(s, s.CEC);
    recio::write<"(/TR4,'18. SELECTIVITY COEFFICIENT,         (K12):')">(REPORT);
    layer_lines(s, s.K12);
}

// Grid and time step: the step control on layer 1's pore-water velocity and
// dispersion, both steps refined 32-fold, the layer ends and the pore volume.
void derive_grid(State& s) {
    const double V = s.WFLX / s.RTH[1];
    if (!stepctl::usable(V, s.RD[1]))
        recio::beyond_capacity("water flux, moisture content or dispersion of layer 1 not positive");
    // An infinite step stays infinite however often it is halved.
    stepctl::STEPCTL(V, s.RD[1], s.DT, s.DX, s.DTDZ2, s.DTDZ);
    s.DT = s.DT / 32;
    s.DX = s.DX / 32;
    s.DTDZ2 = s.DT / ((s.DX * 2) * s.DX);
    s.DTDZ = s.DT / s.DX;
    recio::write<"(TR4,'THE INCREMENTS USED WERE:'"
                 "//TR5,'1. SIMULATION DEPTH INTERVAL, CM   (DX) = ',F11.5"
                 "/TR5,'2. INCREMENTAL TIME STEP, DAYS,    (DT) = ',F11.6///)">(REPORT, s.DX, s.DT);
    if (s.DX > 2) recio::beyond_capacity("final depth increment (DX) above 2 cm");

    column::layer_ends(s.CL, s.NX, s.DX, s.NB);
    if (s.NB[1] < 1) recio::beyond_capacity("soil layer 1 with no depth interval");
    for (int l = 2; l <= s.NX; ++l)
        if (s.NB[l] <= s.NB[l - 1])
            recio::beyond_capacity("soil layer " + std::to_string(l) + " with no depth interval");
    s.NZ = s.NB[s.NX];
    if (s.NZ < 2) recio::beyond_capacity("fewer than 2 depth intervals (NZ)");
    if (s.NZ > MAXNODE - 1) recio::beyond_capacity("more than 5001 depth nodes");
    s.NB[s.NX] = s.NZ + 1;   // no interface row at the bottom

    s.PVOL = 0;
    for (int l = 1; l <= s.NX; ++l) s.PVOL = s.PVOL + s.RTH[l] * s.CL[l];
    s.NSTRIDE = deck::checked_int(1 / s.DX + 0.5, "profile stride beyond 32 bits");
}

// Initial state: C1 = CI everywhere, the exchanger in equilibrium with it
// (meq/g), the initial ion-1 content (meq) and the print schedule.
void initial_state(State& s) {
    LayerWalk walk;
    for (int i = 1; i <= s.NZ + 1; ++i) {
        const int l = walk.at(s.NB, s.NX, i);
        s.C1[i] = s.CI;
        s.SE[i] = s.CEC[l] * s.K12[l] * s.C1[i] / ((s.K12[l] - 1) * s.C1[i] + 1);
        s.RTHC1[i] = s.RTH[l] * s.C1[i] * s.CT + s.ROU[l] * s.SE[i];
    }
    column::INTEG(s.DX, s.RTHC1, s.RHS, s.NZ + 1);
    s.TOTINI = s.RHS[s.NZ + 1];

    s.NPRINT = deck::checked_int(s.TPRINT / s.DT + 0.5, "steps per print (NPRINT) beyond 32 bits");
    if (s.NPRINT < 1) recio::beyond_capacity("print interval below half a time step (NPRINT below 1)");
    s.NTOTAL = deck::checked_int(s.TTOTAL / s.DT + 0.5, "total steps (NTOTAL) beyond 32 bits");
    s.NLOOP = s.NTOTAL / s.NPRINT;
    s.SUMC = 0;
    s.TINPUT = 0;
}

double exchange_retardation(const State& s, int i, int l) {
    const double CAV = (s.CN[i] + s.C1[i]) / 2;
    const double factor =
        s.K12[l] / (((s.K12[l] - 1) * CAV + 1) * ((s.K12[l] - 1) * CAV + 1));
    return (((s.ROU[l] / s.RTH[l]) * factor) * s.CEC[l]) / s.CT + 1;
}

// One time step of ion 1: Crank–Nicolson dispersion, implicit downstream
// convection, exchange retardation at the time-centred concentration, flux
// continuity at the layer interfaces, IT Picard passes.
void exchange_step(State& s, double TNOW) {
    if (TNOW > s.TPULSE) s.CS = s.CA;
    const int NZ = s.NZ;
    for (int i = 1; i <= NZ + 1; ++i) s.CN[i] = s.C1[i];

    for (int pass = 1; pass <= s.IT; ++pass) {
        // Inlet: convective input balanced against dispersion over two intervals.
        double CAV = (s.CN[3] + s.C1[3]) / 2;
        s.C1[1] = (s.WFLX * (s.DX * 2) * s.CS + s.RD[1] * s.RTH[1] * CAV) /
                  (s.WFLX * (s.DX * 2) + s.RD[1] * s.RTH[1]);

        int LB = 1;
        for (int r = 1; r <= NZ - 1; ++r) {
            const int i = r + 1;
            if (r == s.NB[LB]) {
                const double a = s.RTH[LB] * s.RD[LB];
                const double b = s.RTH[LB + 1] * s.RD[LB + 1];
                s.SUBD[r] = -a;
                s.DIAG[r] = a + b;
                s.SUPD[r] = -b;
                s.RHS[r] = -(s.SUPD[r] * s.C1[i + 1] + (s.SUBD[r] * s.C1[i - 1] + s.DIAG[r] * s.C1[i]));
                LB = LB + 1;
            } else {
                const double V = s.WFLX / s.RTH[LB];
                const double RET = exchange_retardation(s, i, LB);
                s.DIAG[r] = ((s.DTDZ2 * 2) * s.RD[LB] + RET) - s.DTDZ * V;
                s.SUPD[r] = s.DTDZ * V - s.DTDZ2 * s.RD[LB];
                s.RHS[r] = RET * s.C1[i] +
                           (s.DTDZ2 * s.RD[LB]) * ((s.C1[i + 1] - s.C1[i] * 2) + s.C1[i - 1]);
                s.SUBD[r] = -(s.DTDZ2 * s.RD[LB]);
            }
        }
        // Zero-gradient outlet: CN(NZ+1) = CN(NZ) folds the super-diagonal in.
        const double RET = exchange_retardation(s, NZ, s.NX);
        s.DIAG[NZ - 1] = s.DTDZ2 * s.RD[s.NX] + RET;
        s.RHS[1] = (s.DTDZ2 * s.RD[1]) * s.C1[1] + s.RHS[1];

        column::TRIDM(s.DIAG, s.SUPD, s.SUBD, s.RHS, NZ - 1);
        for (int i = 2; i <= NZ; ++i) s.CN[i] = s.RHS[i - 1];
        s.CN[NZ + 1] = s.CN[NZ];
    }

    for (int i = 2; i <= NZ + 1; ++i) s.C1[i] = s.CN[i];
    s.SUMC = s.SUMC + s.C1[NZ];
    s.TINPUT = ((s.CS * s.WFLX) * s.DT) * s.CT + s.TINPUT;
}

// Print of interval J: effluent line and plot row, the profile of solution and
// exchanger (per volume of soil), and the salt balance of ion 1 (meq).
void print_step(State& s, int J) {
    const int NZ = s.NZ;
    const double EFFEL = s.SUMC * s.DT * s.WFLX * s.CT;
    s.T = J * s.TPRINT;
    const double VV0 = s.WFLX * s.T / s.PVOL;
    for (int unit : {REPORT, recio::CONSOLE})
        recio::write<"(TR2,'TIME (DAY) = ',F6.3,TR2,'V/V0 = ',F6.3,TR2,'EFFELUENT C1(REL) = ',F6.4,"
                     "TR2,'EFFELUENT C2(REL) = ',F6.4/)">(unit, s.T, VV0, s.C1[NZ], 1 - s.C1[NZ]);
    recio::write<"(TR4,F11.5,TR6,F11.6,TR6,F11.6,TR6,F11.6)">(PLOT, s.T, VV0, s.C1[NZ], 1 - s.C1[NZ]);

    LayerWalk walk;
    for (int i = 1; i <= NZ + 1; ++i) {
        const int l = walk.at(s.NB, s.NX, i);
        if (s.CEC[l] != 0 && s.K12[l] != 0)
            s.SE[i] = s.CEC[l] * s.ROU[l] * s.K12[l] * s.C1[i] / ((s.K12[l] - 1) * s.C1[i] + 1);
        s.RTHC1[i] = s.RTH[l] * s.C1[i];
    }

    recio::write<"(TR3,'X',T14,'C1',T30,'C1',T42,'S1',T56,'C2')">(REPORT);
    recio::write<"(TR2,'(CM)',T13,'(REL)',T27,'(MEQ/ML)',T38,'(MEQ/GM)',T53,'(MEQ/ML)'/)">(REPORT);
    LayerWalk rows;
    for (int i = 1; i <= NZ + 1; i += s.NSTRIDE) {
        const int l = rows.at(s.NB, s.NX, i);
        const double X = (i - 1) * s.DX;
        const double C2 = (1 - s.C1[i]) * s.RTH[l];
        recio::write<"(TR1,F6.2,TR1,F12.4,TR1,F12.4,TR1,F12.4,TR2,F12.4)">(
            recio::CONSOLE, X, s.C1[i], s.RTHC1[i], s.SE[i], C2);
        recio::write<"(TR1,F6.2,TR1,F12.4,TR1,F12.4,TR1,F12.4,TR2,F12.4)">(
            REPORT, X, s.C1[i], s.RTHC1[i], s.SE[i], C2);
        if (i > NZ + 1 - s.NSTRIDE) break;   // the next node would lie past the grid
    }

    column::INTEG(s.DX, s.RTHC1, s.RHS, NZ + 1);
    const double SOL1 = s.CT * s.RHS[NZ + 1];
    column::INTEG(s.DX, s.SE, s.RHS, NZ + 1);
    const double EXS1 = s.RHS[NZ + 1];
    const double MB = (EFFEL + EXS1 + SOL1) * 100 / (s.TINPUT + s.TOTINI);
    for (int unit : {REPORT, recio::CONSOLE})
        recio::write<"(//TR2,'S A L T     B A L A N C E'"
                     "//TR7,'TOTAL INITIAL (C+S) OF ION 1         (MEQ) = ',F11.5"
                     "/TR7,'TOTAL INPUT OF ION 1                 (MEQ) = ',F11.5"
                     "/TR7,'TOTAL ION 1 IN SOLUTION, C1          (MEQ) = ',F11.5"
                     "/TR7,'TOTAL EXCHANGEABLE S1                (MEQ) = ',F11.5"
                     "/TR7,'TOTAL ION 1 IN THE EFFLUENT        (EFFEL) = ',F11.5"
                     "/TR7,'MASS BALANCE (CALC. OUPUT/INPUT)       (%) = ',F10.4//)">(
            unit, s.TOTINI, s.TINPUT, SOL1, EXS1, EFFEL, MB);
}

// NLOOP print intervals of NPRINT steps; TNOW is the end time of step K.
void run_time_loop(State& s) {
    for (int J = 1; J <= s.NLOOP; ++J) {
        for (int K = 1; K <= s.NPRINT; ++K) exchange_step(s, K * s.DT + (J - 1) * s.TPRINT);
        print_step(s, J);
    }
}

}  // namespace zantel
