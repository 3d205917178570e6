// What KEBRO-FIT states for itself: its files, its model-parameter records and
// their echo, the echo's heading and labels, and the numbers of its passes.
#include "kebro_fit.hpp"

#include "echo.hpp"

namespace kebro_fit {

namespace {

// Ten model parameters, one per line, value in columns 31 to 50.
void READ_MODEL(State& S) {
    // NEQ, NS1 and NS2 (slots 6, 10 and 13, the exponents in KINETICS) have no record in the deck;
    // setting them to 1 makes each forward rate linear in CAV.
    S.X[6] = 1.0;
    S.X[10] = 1.0;
    S.X[13] = 1.0;
    // The ten records fill slots 1, 4, 5, 7, 8, 9, 11, 12, 14 and 15 in that order; TR30 skips the
    // label text of each line.
    recio::read<"(TR30,F20.6)">(5, S.X[1], S.X[4], S.X[5], S.X[7], S.X[8], S.X[9], S.X[11],
                                S.X[12], S.X[14], S.X[15]);
}

// Echo of the deck to unit 6, the report, with the parameters printed in the same slot order as
// READ_MODEL reads them.
void ECHO(const State& S) {
    recio::write<"(/TR10,'MOBILE-IMMOBILE AND SECOND ORDER - BTC FITTING'//)">(6);
    recio::list_write(6, S.TITLE.view());
    recio::write<"(/$,TR2,'SOIL PHSICAL PROPERTIES :'///'  INITIAL SOLUTE CONCENTRATION (UG/ML)   ',F8.4)">(
        6, S.CI);
    recio::write<"('  MOISTURE CONTENT (CM3/CM3)             ',F8.4)">(6, S.TH);
    recio::write<"('  MOBILE PHASE FRACTION                  ',F8.4)">(6, S.FMOB);
    recio::write<"('  SOIL AGGREGATE SIZE                    ',F8.4)">(6, S.AGGR);
    recio::write<"('  COLUMN LENGTH (CM)                     ',F8.4)">(6, S.COL);
    recio::write<"('  DIFFUSION COEFFICIENT IN WATER(CM2/HR) ',F8.4)">(6, S.DW);
    recio::write<"('  NUMBER OF DATA SETS     (DSET)         ',I8)">(6, S.DSET);
    recio::write<"('  NUMBER OF DATA TO BE FITTED  (NOB)     ',I8)">(6, S.NOB);
    // Each label sits beside the slot its record filled, so the order here must follow the read
    // list in READ_MODEL.
    recio::write<
        "(/TR2,'INPUT MODEL PARAMETERS  :'//"
        "TR4,'  DISPERSION COEFFICIENT             (D)    =',F20.5/"
        "TR4,'  SORPTION CAPACITY                  (CAP)  =',F20.5/"
        "TR4,'  EQUILIBRIUM DISTRIB COEFFICIENT    (KE)   =',F20.5/"
        "TR4,'  IRREVERSIBLE REACTION RATE       (KIRR)   =',F20.5/"
        "TR4,'  FORWARD RATE REACTION              (K1)   =',F20.5/"
        "TR4,'  BACKWARD RATE REACTION,            (K2)   =',F20.5/"
        "TR4,'  FORWARD RATE REACTION,             (K3)   =',F20.5/"
        "TR4,'  BACKWARD RATE REACTION,            (K4)   =',F20.5/"
        "TR4,'  FORWARD RATE REACTION, K5,HR-1     (K5)   =',F20.5/"
        "TR4,'  BACKWARD RATE REACTION, K6,HR-1    (K6)   =',F20.5/)">(
        6, S.X[1], S.X[4], S.X[5], S.X[7], S.X[8], S.X[9], S.X[11], S.X[12], S.X[14], S.X[15]);
    ECHO_CODES(S);
    // One column per data set, 1 to DSET; the format holds up to 50 on a line.
    recio::write<"(70('*')/'  FLOW RATES     (ML/HR)       ',50(TR2,F8.3))">(
        6, recio::items(S.WFLX, 1, S.DSET));
    ECHO_ROW(S, Row::CS);
    ECHO_ROW(S, Row::PVSTART);
    ECHO_ROW(S, Row::PVEND);
    recio::write<"('  STOP-FLOW START  AT P.V.     ',50(TR2,F8.3))">(
        6, recio::items(S.VSTOPF, 1, S.DSET));
    recio::write<"('  DURATION OF STOP FLOW (HRS)  ',50(TR2,F8.3))">(
        6, recio::items(S.STOPDURA, 1, S.DSET));
}

// Writes the grid step DZ and the time step DT held in S to the report.
void STEP_LINES(const State& S) {
    recio::write<"(//'  ITERATION STEP IN LENGTH (CM)        ',F8.4)">(6, S.DZ);
    recio::write<"('  ITERATION STEP IN TIME (HR)            ',F8.4)">(6, S.DT);
}

}  // namespace

// With pass_limit 10, PASSES returns once PASS exceeds 10, so a step takes at most 11 passes;
// kinetics_at_step_end makes COLUMN_RUN call KINETICS at every node before each end_level.
const Config CONFIG = {
    .build = Build::KEBRO_FIT,
    .program = "kebro-fit",
    .deck_file = "KEBRO-FIT-INPUT.DAT",
    .report_file = "KEBRO-FIT-OUTPUT.DAT",
    .plot_file = "KEBRO-FIT-PLOT.DAT",
    .KINETICS = KINETICS,
    .READ_MODEL = READ_MODEL,
    .d_row = false,
    .ECHO = ECHO,
    .STEP_LINES = STEP_LINES,
    .pass_limit = 10,
    .incubatn_tol = sp(1.0E-4),
    .final_tol = sp(1.0E-4),
    .kinetics_at_step_end = true,
    .final_max_nodes = MAXPROF,
};

}  // namespace kebro_fit
