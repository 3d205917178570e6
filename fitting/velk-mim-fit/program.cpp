// What VELK-MIM-FIT states for itself: its files, its model-parameter records
// and their echo, the echo's banner and labels, and the numbers of its passes.
#include "velk_mim_fit.hpp"

#include "echo.hpp"

namespace velk_mim_fit {

namespace {

// Twelve model parameters, one statement each, value in columns 51 to 70.
void READ_MODEL(State& S) {
    // This program has no record for X(4), so it is zeroed here; slots 2 and 3 are not touched by
    // this routine.
    S.X[4] = 0.0;
    // One value per record: each skips 50 columns and takes an E20.6 field. The list order is the
    // deck's record order, X(1) first, then X(5) to X(15).
    for (int m : {1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
        recio::read<"(TR50,E20.6)">(5, S.X[m]);
}

// Writes the title, banner, column and soil constants, counts, model parameters and fitted codes.
// The per-data-set rows follow, with one column for each set 1..DSET.
void ECHO(const State& S) {
    recio::list_write(6, S.TITLE.view());
    recio::write<"(/10('*'),TR2,'VELK WITH MOBILE-IMMOBILE BTC FITTING',TR2,20('*')/)">(6);
    recio::write<"(//'  COLUMN LENGTH (CM)                     ',F8.4)">(6, S.COL);
    recio::write<"('  BULK DENSITY (G/CM3)                   ',F8.4)">(6, S.ROU);
    recio::write<"('  INITIAL SOLUTE CONCENTRATION (UG/ML)   ',F8.4)">(6, S.CI);
    recio::write<"('  MOISTURE CONTENT (CM3/CM3)             ',F8.4)">(6, S.TH);
    recio::write<"('  MOBILE PHASE FRACTION                  ',F8.4)">(6, S.FMOB);
    recio::write<"('  SOIL AGGREGATE SIZE (CM)               ',F8.4)">(6, S.AGGR);
    recio::write<"('  DIFFUSION COEFFICIENT IN WATER(CM2/HR) ',F8.4)">(6, S.DW);
    recio::write<"('  NUMBER OF DATA SET     (DSET)          ',I3)">(6, S.DSET);
    recio::write<"('  NUMBER OF DATA FITTED  (NOB)           ',I8)">(6, S.NOB);
    // The labels follow READ_MODEL's order: D is X(1), and KE to K6 are X(5) to X(15). These match
    // the slots KINETICS reads, e.g. NE is X(6), the exponent NEQ.
    recio::write<
        "(///TR2,'INPUT MODEL PARAMETERS  :'//"
        "TR4,'  DISPERSION COEFFICIENT             (D)    =',F20.5/"
        "TR4,'  EQUILIBRIUM DISTRIB COEFFICIENT    (KE)   =',F20.5/"
        "TR4,'  EQUILIBRIUM NONLINEAR PARAMETER    (NE)   =',F20.5/"
        "TR4,'  IRREVERSIBLE REACTION RATE       (KIRR)   =',F20.5/"
        "TR4,'  FORWARD RATE REACTION              (K1)   =',F20.5/"
        "TR4,'  BACKWARD RATE REACTION,            (K2)   =',F20.5/"
        "TR4,'  KINETIC NONLINEAR PARAMETER        (U)    =',F20.5/"
        "TR4,'  FORWARD RATE REACTION,             (K3)   =',F20.5/"
        "TR4,'  BACKWARD RATE REACTION,            (K4)   =',F20.5/"
        "TR4,'  KINETIC NONLINEAR PARAMETER        (W)    =',F20.5/"
        "TR4,'  FORWARD RATE REACTION, K5,HR-1     (K5)   =',F20.5/"
        "TR4,'  BACKWARD RATE REACTION, K6,HR-1    (K6)   =',F20.5/)">(
        6, S.X[1], recio::items(S.X, 5, 15));
    ECHO_CODES(S);
    // the flow row's label starts with a TAB and is ten columns short
    recio::write<"(70('*')/'\tDARCY FLUX (CM      ',50(TR2,F8.3))">(
        6, recio::items(S.WFLX, 1, S.DSET));
    ECHO_ROW(S, Row::CS);
    recio::write<"('  DISPERSION COEFFICENT(CM2/HR)',50(TR2,F8.3))">(
        6, recio::items(S.D, 1, S.DSET));
    ECHO_ROW(S, Row::PVSTART);
    ECHO_ROW(S, Row::PVEND);
    recio::write<"('  STOP FLOW STARTS       .     ',50(TR2,F8.3))">(
        6, recio::items(S.VSTOPF, 1, S.DSET));
    recio::write<"('  DURATION OF STOP FLOW(HRS)   ',50(TR2,F8.3))">(
        6, recio::items(S.STOPDURA, 1, S.DSET));
}

// Run after the first forward run, so DZ and DT show the values step control left, which may be
// halved from the deck's.
void STEP_LINES(const State& S) {
    recio::write<"(//'  ITERATION STEP IN LENGTH (CM)          ',F8.4)">(6, S.DZ);
    recio::write<"('  ITERATION STEP IN TIME (HR)            ',F8.4)">(6, S.DT);
}

}  // namespace

// Passes end after the pass whose count exceeds 15. Both tolerances are the single-precision value
// of 1.0E-5, KINETICS is not run at every node when a flow step ends, and a node limit of 0 puts
// no limit on the final profile tables. As VELK_MIM_FIT, SOIL_PROFILE's last column is the total
// sorbed.
const Config CONFIG = {
    .build = Build::VELK_MIM_FIT,
    .program = "velk-mim-fit",
    .deck_file = "VELK-MIM-FIT-INPUT.DAT",
    .report_file = "VELK-MIM-FIT-OUTPUT.DAT",
    .plot_file = "VELK-MIM-FIT-PLOT.DAT",
    .KINETICS = KINETICS,
    .READ_MODEL = READ_MODEL,
    .d_row = true,
    .ECHO = ECHO,
    .STEP_LINES = STEP_LINES,
    .pass_limit = 15,
    .incubatn_tol = sp(1.0E-5),
    .final_tol = sp(1.0E-5),
    .kinetics_at_step_end = false,
    .final_max_nodes = 0,
};

}  // namespace velk_mim_fit
