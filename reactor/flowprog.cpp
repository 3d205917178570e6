/*
 * Drives a flow-reactor run from a deck through the engine. RUNFLOW connects the three units,
 * reads the deck title and case count, then calls RUNCASE once per case. Each case reads its
 * values, places its interruption windows, picks the step, echoes the input, initialises and
 * equilibrates the cell, then runs CELLSTEP in print intervals and writes a row after each
 * interval. Every routine works on the one static FLOW S, and the FLOWCONFIG supplies the file
 * names, vessel count, echo head and the vessel-to-cell conversion.
 */
#include "flowprog.hpp"

#include "capacity.hpp"
#include "recio.hpp"

namespace reactor {

namespace {

FLOW S;   // the run's whole state

// Deck on unit 5, report on 6, plot on 3; RUNFLOW connects them to the configured files before any
// read or write.
constexpr int IN = 5, OUT = 6, PLOT = 3;

// Console banner: each text indented by seven blanks.
void BANNER() {
    recio::write<"(//TR7,62('*')//"
                 "TR7,'                        WELCOME  TO                       '//"
                 "TR7,'                       Stir Flow with TAV                  '//"
                 "TR7,'                with initial sorbed (contaminated soils '//"
                 "TR7,'            RETENTION OF REACTIVE SOLUTES  IN SOILS ','         '//"
                 "TR7,'                    With flow Interruption                 '////"
                 "TR7,62('*')/"
                 "TR7,'                                                      '/"
                 "TR7,62('*')/)">(recio::CONSOLE);
}

// Reads one case's values: vessel, solution, sorbed amounts, retention
// parameters, schedule and interruptions.
void READCASE(const FLOWCONFIG& cfg) {
    FLOW& s = S;
    records::RETPARS& P = s.RP;
    // The deck's order is fixed: NVES vessel values into VES[1..NVES], then flow, solution, sorbed
    // amounts and retention parameters, one value a line from column 51.
    recio::read<"(TR50,E20.6)">(IN, recio::items(s.VES, 1, cfg.NVES), s.QFLOW, s.CI, s.CS, s.S1,
                                s.S2, s.S3, s.SIR, P.KD, P.NEQ, P.K1, P.K2, P.NS1, P.K3, P.K4,
                                P.NS2, P.K5, P.K6, P.KS);
    // Must follow the read, since VESSEL derives VOLUME and MASS from VES.
    cfg.VESSEL(s.VES, s.VOLUME, s.MASS);
    recio::read<"(TR50,E20.6)">(IN, s.TPULSE, s.CA, s.TTOTAL, s.TPRINT);
    recio::read<"(TR50,I3)">(IN, s.NS);
    // TSTOPF and STOPDURA hold indexes 1..5, so NS above MAXNS stops the run; an NS of zero or
    // less reads no interruption lines.
    if (s.NS > MAXNS) recio::beyond_capacity("more than 5 flow interruptions (NS)");
    for (int i = 1; i <= s.NS; ++i) recio::read<"(TR50,E20.6)">(IN, s.TSTOPF[i], s.STOPDURA[i]);
}

// Input echo: vessel and initial state, retention and schedule, interruptions.
void ECHO(const FLOWCONFIG& cfg) {
    FLOW& s = S;
    const records::RETPARS& P = s.RP;
    {
        recio::Writer w(OUT, *cfg.ECHOVES);
        for (int i = 1; i <= cfg.NVES; ++i) w << s.VES[i];
    }
    recio::write<"(TR5,'   FLOW RATE (ML/HE)                  (QFLOW)=',F10.5/"
                 "TR5,'   INITIAL CONCENTRATION,MG/L           (C0) =',F10.5/"
                 "TR5,'   APPLIED CONCENTRATION,             (CS)   =',F10.5/"
                 "TR5,'   INITIAL KINETIC SORBED PHASE 1,MG/KG (S1) =',F10.5/"
                 "TR5,'   INITIAL KINETIC SORBED PHASE 2,MG/KG (S2) =',F10.5/"
                 "TR5,'   INITIAL KINETIC SORBED PHASE 3,MG/KG (S3) =',F10.5/"
                 "TR5,'   INITIAL AMOUNT PRECIPITATED,MG/KG   SIRR) =',F10.5/)">(
        OUT, s.QFLOW, s.CI, s.CS, s.S1, s.S2, s.S3, s.SIR);
    recio::write<"(TR5,'   DISTRIBUTION COFFIENT,  KD         (KD)   =',F10.5/"
                 "TR5,'   NONLINEAR FREUNDLICH PARAMETER, N  (NQ)   =',F10.5/"
                 "TR5,'   FORWARD RATE REACTION,  K1,MIN-1   (K1)   =',F10.5/"
                 "TR5,'   BACKWARD RATE REACTION, K2,MIN-1   (K2)   =',F10.5/"
                 "TR5,'   NONLINEAR KINETIC PARAMETER , W,    (W)   =',F10.5/"
                 "TR5,'   FORWARD RATE REACTION,  K3,MIN-1   (K3)   =',F10.5/"
                 "TR4,'    BACKWARD RATE REACTION, K4,MIN-1   (K4)   =',F10.5/"
                 "TR4,'    NONLINEAR KINETIC PARAMETER , U,    (U)   =',F10.5/"
                 "TR4,'    IRREVERSIBLE REACTION RATE,KS,MIN-1(KS)   =',F10.5/"
                 "TR4,'    FORWARD RATE REACTION,  K5,MIN-1   (K5)   =',F10.5/"
                 "TR4,'    BACKWARD RATE REACTION, K6,MIN-1   (K6)   =',F10.5/"
                 "TR4,'    TOTAL SIMULATION TIME,MINUTES  (TTOTAL)   =',F10.5/"
                 "TR4,'    PRINTOUT TIME DESIRED,MINUTES  (TPRINT)   =',F10.5/"
                 "TR4,'    INCERMENTAL TIME STEP,MINUTES      (DT)   =',F10.5////"
                 "TR4,'    NO OF FLOW INTERRUPTIOON           (NS)   =',I3//)">(
        OUT, P.KD, P.NEQ, P.K1, P.K2, P.NS1, P.K3, P.K4, P.NS2, P.KS, P.K5, P.K6, s.TTOTAL,
        s.TPRINT, s.DT, s.NS);
    // One block per interruption; none when NS is zero or less.
    for (int i = 1; i <= s.NS; ++i)
        recio::write<"(TR5,'FLOW INTERRUPTION NUMBER =',I3/"
                     "TR5,'A.  FLOW INTERRUPTION STARTING TIME (MIN)       =',F10.5/"
                     "TR5,'A.  DURATION OF FLOW INTERRUPTION   (MIN)       =',F10.5///)">(
            OUT, i, s.TSTOPF[i], s.STOPDURA[i]);
}

// Heading of the result table: titles, symbols and units of the row columns.
void HEADING(int unit) {
    recio::write<"(//////92('*')//' ',TR27,'SIMULATION RESULTS'//92('*')//"
                 "TR1,' TIME    FLOW    SOLUTION   EQUIL    KINETIC  KINETIC   KINETIC    IRREV.    TOTAL  % MASS'/"
                 "TR10,'VOLUME',TR3,'CONC.',TR3,'PHASE      PHASE 1  PHASE 2   PHASE 3    SINK     SORBED',TR2,'BALANCE'//"
                 "'   T       V         C       SE          S1       S2        S3       SIR      ST      '//"
                 "TR9,'--MG/L--',TR2,'--------------------MG/KG-------------------------------------')">(unit);
}

// One result row: time (min), flow volume, C (mg/L), the sorbed phases and
// their sum (mg/kg), and the balance MB (% of the solute in and initially held).
void ROW(int unit) {
    const FLOW& s = S;
    recio::write<"(TR1,F7.2,TR1,F8.3,TR1,F9.4,TR1,F10.3,TR1,6(F8.3,TR1))">(
        unit, s.T, s.VFLOW, s.C, s.SE, s.S1, s.S2, s.S3, s.SIR, s.ST, s.MB);
}

// One case: read, echo, initialise, then NLOOP print intervals of NPRINT steps.
void RUNCASE(const FLOWCONFIG& cfg) {
    FLOW& s = S;
    s.T = 0;
    // Each case opens with its own title line, which replaces the deck title in S.
    recio::read<"(A64)">(IN, s.TITLE);
    recio::write<"(A64)">(OUT, s.TITLE);
    READCASE(cfg);
    // SETWIN needs NS, TSTOPF and STOPDURA, so it follows READCASE.
    SETWIN(s);

    // Chosen before ECHO so the echo shows the step in use: TPRINT 0.1 gives 0.01 < DTBIG, so DT
    // is DTSMALL; TPRINT 0.2 keeps DTBIG.
    s.DT = step_size(s.TPRINT);

    ECHO(cfg);
    recio::list_write(recio::CONSOLE, "--------  Execution  Begins  ------------");
    recio::list_write(recio::CONSOLE, " ");

    // Uses the CI and sorbed amounts READCASE just set.
    INITCELL(s);

    // Every interruption lengthens the run in elapsed time.
    double STOPS = 0;
    // Example: TTOTAL 10 with stops of 2 and 3 minutes runs 15 minutes of elapsed time.
    if (s.NS >= 1) {
        STOPS = s.STOPDURA[1];
        for (int i = 2; i <= s.NS; ++i) STOPS = STOPS + s.STOPDURA[i];
    }
    s.TTOTAL = s.TTOTAL + STOPS;

    // Rounded to the nearest step count: TPRINT 0.5 with DT near 0.02 gives 25.5, so 25 steps per
    // print.
    s.NPRINT = deck::checked_int(s.TPRINT / s.DT + 0.5, "steps per print (NPRINT)");
    // Guards the division that gives NLOOP.
    if (s.NPRINT < 1) recio::beyond_capacity("print interval below half a time step (NPRINT below 1)");
    s.NTOTAL = deck::checked_int(s.TTOTAL / s.DT + 0.5, "total steps (NTOTAL)");
    // Integer division drops leftover steps: NTOTAL 760 with NPRINT 25 makes 30 intervals, and the
    // last 10 steps never run.
    s.NLOOP = s.NTOTAL / s.NPRINT;

    HEADING(OUT);
    HEADING(recio::CONSOLE);

    // Initial form: re-partitions CI against SE before the first step, and does nothing when KD is
    // 0.
    EQUIL(s, false);

    for (int k = 1; k <= s.NLOOP; ++k) {
        for (int n = 1; n <= s.NPRINT; ++n) CELLSTEP(s);
        // ST is only refreshed here, once per print interval.
        s.ST = s.SE + s.S1 + s.S2 + s.S3 + s.SIR;
        // VOLUME·C and MASS·ST are both µg, so MB compares what is in the cell, sorbed or carried
        // out against all that came in or was there at the start.
        s.MB = ((s.VOLUME * s.C + s.EFFEL) + s.MASS * s.ST) * 100 / (s.TINPUT + s.TOTINI);
        // Without interruptions the flow time is the elapsed time.
        if (s.NS <= 0) s.TFLOW = s.T;
        // Flow volume in cm3 from the flow time, which stands still during interruptions.
        s.VFLOW = s.TFLOW * s.QFLOW;
        ROW(OUT);
        ROW(recio::CONSOLE);
        // The case number leads each plot row so that the cases can be told apart in one file.
        recio::write<"(F9.4,TR2,12F12.3)">(PLOT, static_cast<float>(s.ICASE), s.T, s.VFLOW, s.C, s.ST);
    }

    recio::write<"(//TR7,'  SIMULATION COMPELTED FOR CASE  ',I4//)">(OUT, s.ICASE);
}

}  // namespace

int RUNFLOW(const FLOWCONFIG& cfg) {
    FLOW& s = S;
    recio::start(cfg.PROGRAM);
    BANNER();
    recio::list_write(recio::CONSOLE, " ");
    recio::list_write(recio::CONSOLE, "  -------- INPUT   PARAMETERS  SECTION  --------");
    recio::list_write(recio::CONSOLE, " ");

    recio::connect(IN, cfg.DECK);
    recio::connect(OUT, cfg.REPORT);
    recio::connect(PLOT, cfg.PLOT);
    recio::read<"(A64)">(IN, s.TITLE);
    recio::write<"(A64)">(OUT, s.TITLE);
    recio::read<"(TR50,I3)">(IN, s.NCASE);
    // One count for each of the five plot columns written per row (case, T, VFLOW, C, ST).
    recio::write<"(TR5,21I4)">(PLOT, s.NCASE, s.NCASE, s.NCASE, s.NCASE, s.NCASE);

    // ICASE lives in S so that RUNCASE's plot rows and closing line see the current case.
    for (s.ICASE = 1; s.ICASE <= s.NCASE; ++s.ICASE) RUNCASE(cfg);

    recio::list_write(recio::CONSOLE);
    recio::list_write(recio::CONSOLE, "------Requested Simulations Completed--------------");
    recio::list_write(recio::CONSOLE);
    recio::list_write(recio::CONSOLE, "------   TAV TERMINATED SUCCESSFULY -------");
    recio::list_write(recio::CONSOLE);
    recio::list_write(recio::CONSOLE, "------   THANK YOU FOR USING TAV  ---------");
    recio::finish();
    return 0;
}

}  // namespace reactor
