// VELK-MIXED run order: files, deck, echo, derived grid and schedule, and the
// time loop of flow steps, print intervals and flow interruptions.
#include <cmath>

#include "capacity.hpp"
#include "formats.hpp"
#include "stepctl.hpp"
#include "velk.hpp"

namespace velk {

State st;

namespace {

// Reads one value a line: reals from columns 51-60, integers from 51-53.
template <class... V>
void read_reals(V&... v) {
    recio::read<"(TR50,E10.6)">(5, v...);
}
void read_int(int& v) { recio::read<"(TR50,I3)">(5, v); }

// Retention parameters of one sorbent fraction, in deck order.
void read_fraction(records::RETPARS& p) {
    read_reals(p.KD, p.NEQ, p.K1, p.K2, p.NS1, p.K3, p.K4, p.NS2, p.K5, p.K6, p.KS);
}

// The case's title and values through NS, then the interruptions.  The
// schedule is cleared first, so that a case uses only its own interruptions.
void read_case() {
    State& s = st;
    recio::read<"(A64)">(5, s.TITLE);
    recio::write<"(A64)">(6, s.TITLE);
    read_reals(s.TH, s.ROU, s.COL, s.WFLX, s.CI, s.CS, s.D);
    read_fraction(s.R[1]);
    read_reals(s.FRAC);
    read_fraction(s.R[2]);
    read_int(s.IT);
    read_reals(s.VPULSE, s.VTOTAL, s.VPRINT, s.DT, s.DZ, s.DE1, s.DE2);
    read_int(s.NS);
    if (s.NS > MAXSTOP) recio::beyond_capacity("more than 10 flow interruptions (NS)");
    s.VSTOPF.fill(0);
    s.STOPDURA.fill(0);
    s.NSTOP.fill(0);
    s.DE = s.DE1 * s.DE2;
    for (int i = 1; i <= s.NS; ++i) read_reals(s.VSTOPF[i], s.STOPDURA[i]);
}

// Grid and time step: STEPCTL keeps V·DT/DZ ≤ 1/2 and DZ ≤ D/V; the run then
// uses half the time step it leaves.
void derive_grid() {
    State& s = st;
    s.V = s.WFLX / s.TH;
    s.CREF = s.CS;
    s.T = 0;
    s.SUMC = 0;
    if (!stepctl::usable(s.V, s.D))
        recio::beyond_capacity("water flux over moisture content (WFLX/TH) and D must be positive");
    stepctl::STEPCTL(s.V, s.D, s.DT, s.DZ, s.DTDZ2, s.DTDZ);
    s.NZ = deck::checked_int(s.COL / s.DZ, "depth intervals (COL/DZ) beyond 32 bits");
    if (s.NZ > MAXNODE - 1) recio::beyond_capacity("more than 12001 nodes (NZ + 1)");
    if (s.NZ < 2) recio::beyond_capacity("fewer than 2 depth intervals (NZ)");
    s.DT = s.DT / 2;
    s.DTDZ2 = s.DT / ((s.DZ * 2) * s.DZ);
    s.DTDZ = s.DT / s.DZ;
    s.DPV = (s.WFLX * s.DT) / (s.COL * s.TH);
    if (s.NZ >= 500) {
        recio::list_write(recio::CONSOLE, " W A R N I N G ");
        recio::list_write(recio::CONSOLE, "Dimension of variables exceed 500.  Did you increase array sizes");
        recio::list_write(recio::CONSOLE, " If not, the program will terminate abrubtly (see text).");
    }
}

// Input echo: banner, column parameters, both fractions and the increments
// the run uses (after the step control and the halving of DT).
void echo_case() {
    const State& s = st;
    const auto& R = s.R;
    recio::Writer(6, fmt::BANNER).end();
    {
        recio::Writer w(6, fmt::COLUMN_ECHO);
        w << s.TH << s.ROU << s.COL << s.WFLX << s.CI << s.CS << s.D << s.IT << s.VPULSE << s.VTOTAL
          << s.VPRINT;
    }
    {
        recio::Writer w(6, fmt::FRACTION1_ECHO);
        w << s.FRAC << R[1].K1 << R[1].K2 << R[1].NS2 << R[1].K3 << R[1].K4 << R[1].NS1 << R[1].KS
          << R[1].K5 << R[1].K6 << R[1].KD << R[1].NEQ;
    }
    {
        recio::Writer w(6, fmt::FRACTION2_ECHO);
        w << R[2].K1 << R[2].K2 << R[2].NS2 << R[2].K3 << R[2].K4 << R[2].NS1 << R[2].KS << R[2].K5
          << R[2].K6 << R[2].KD << R[2].NEQ;
    }
    {
        recio::Writer w(6, fmt::INCREMENTS_ECHO);
        w << s.DZ << s.DT;
    }
}

// Each interruption starts after the flow step nearest to its start in pore
// volumes.
void schedule_interruptions() {
    State& s = st;
    for (int i = 1; i <= s.NS; ++i) {
        s.NSTOP[i] = deck::checked_int(s.VSTOPF[i] / s.DPV + 0.5,
                                       "flow steps before an interruption (VSTOPF/DPV) beyond 32 bits");
        recio::Writer w(6, fmt::STOP_ECHO);
        w << i << s.VSTOPF[i] << s.STOPDURA[i];
    }
    s.ISTOP = 1;
    recio::list_write(recio::CONSOLE, "------   INITIAL CONDITIONS COMPLETERD  -------");
    recio::list_write(recio::CONSOLE, "------   Execution  Begins   --------");
    recio::list_write(recio::CONSOLE, "----------  Please  Wait ------------");
}

// Steps per print and in total, counted in pore volumes of one step.
void schedule_prints() {
    State& s = st;
    s.IT = s.IT + 1;
    s.NPRINT = deck::checked_int(s.VPRINT / s.DPV + 0.5, "flow steps per print (VPRINT/DPV) beyond 32 bits");
    s.NTOTAL = deck::checked_int(s.VTOTAL / s.DPV + 0.5, "flow steps in total (VTOTAL/DPV) beyond 32 bits");
    if (s.NPRINT < 1) recio::beyond_capacity("print interval below half a time step (NPRINT < 1)");
    s.NLOOP = s.NTOTAL / s.NPRINT;
    s.KSTEP = 1;
    s.TMASSIN = ((s.VPULSE * s.COL) * s.TH) * s.CS;
}

// One flow interruption between two effluent blocks and plot rows.
void interruption() {
    recio::list_write(recio::CONSOLE, "STOP FLOW ENCOUNTERED");
    effluent_block();
    plot_row();
    STOPFLOW();
    plot_row();
    effluent_block();
}

// NLOOP print intervals of NPRINT flow steps; the pulse ends after the first
// step whose end lies beyond VPULSE pore volumes.
void time_loop() {
    State& s = st;
    for (int loop = 1; loop <= s.NLOOP; ++loop) {
        for (int k = 1; k <= s.NPRINT; ++k) {
            s.TFLOW = static_cast<double>(s.KSTEP) * s.DT;
            s.T = s.DT + s.T;
            SVELK();
            s.SUMC = s.SUMC + s.C[s.NZ];
            s.CREL = s.C[s.NZ] / s.CREF;
            s.VV0 = (s.WFLX * s.TFLOW) / (s.COL * s.TH);
            if (s.VV0 > s.VPULSE) s.CS = 0;
            if (s.KSTEP == s.NSTOP[s.ISTOP]) interruption();
            s.KSTEP = s.KSTEP + 1;
        }
        print_report();
    }
}

}  // namespace

// Initial state: solution at CI everywhere, nothing sorbed.
void initial_state() {
    State& s = st;
    for (int j = 1; j <= s.NZ + 1; ++j) {
        for (int f = 1; f <= 2; ++f) {
            s.S1[f][j] = 0;
            s.S2[f][j] = 0;
            s.S3[f][j] = 0;
            s.SIR[f][j] = 0;
            s.S1N[f][j] = 0;
            s.S2N[f][j] = 0;
        }
        s.CN[j] = s.CI;
        s.C[j] = s.CI;
    }
}

// Start of the run: console banner, files, run title, case count, plot-file
// header and the heading line of the plot columns.
void open_run() {
    State& s = st;
    recio::Writer(recio::CONSOLE, fmt::BANNER).end();
    recio::list_write(recio::CONSOLE, " ");
    recio::connect(5, "VELK-MIXED-INPUT.DAT");
    recio::connect(6, "VELK-MIXED-OUTPUT.DAT");
    recio::connect(7, "VELK-MIXED-PLOT.DAT");
    recio::read<"(A64)">(5, s.TITLE);
    recio::write<"(A64)">(6, s.TITLE);
    recio::read<"(TR50,I3)">(5, s.NCASE);
    recio::write<"(TR5,5I4)">(7, s.NCASE, s.NCASE, s.NCASE, s.NCASE);
    recio::Writer(3, fmt::UNIT3_HEADING).end();
}

// One case: deck and echo, grid, initial state, schedules, time loop.
void run_case() {
    read_case();
    derive_grid();
    echo_case();
    initial_state();
    schedule_interruptions();
    schedule_prints();
    time_loop();
}

// End of the run: close the files and say goodbye.
void close_run() {
    recio::close(3);
    recio::close(5);
    recio::close(7);
    recio::list_write(recio::CONSOLE);
    recio::list_write(recio::CONSOLE, "------Requested Simulations Completed--------------");
    recio::list_write(recio::CONSOLE);
    recio::list_write(recio::CONSOLE, "------   VELK TERMINATED SUCCESSFULY -------");
    recio::list_write(recio::CONSOLE);
    recio::list_write(recio::CONSOLE, "------   THANK YOU FOR USING VELK  ---------");
}

}  // namespace velk
