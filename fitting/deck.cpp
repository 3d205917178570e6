// The input deck of the fitting programs: files, the soil and column values,
// the parameter vector, the fitted-parameter codes, the data sets and the
// observations, read once from top to bottom before anything is written.
#include <cmath>
#include <string>

#include "capacity.hpp"
#include "state.hpp"
#include "stepctl.hpp"

namespace fitting {

namespace {

// The code table: code k names slot k of X.
constexpr const char* CODES[NX + 1] = {"",   "D   ", "ELNS", "ECSA", "CAP ", "KF  ",
                                       "NF  ", "KIRR", "K1  ", "K2  ", "NS1 ", "K3  ",
                                       "K4  ", "NS2 ", "K5  ", "K6  "};

// A label-value record: a 50-character label, ignored, and one number.
template <class T>
void label_record(T& value) {
    recio::Chars<50> label;
    recio::list_read(5, label, value);
}

// A heading line, read list-directed as one 50-character value and ignored.
void heading_record() {
    recio::Chars<50> head;
    recio::list_read(5, head);
}

// One per-data-set row: a label in columns 1 to 24, then one field of eight
// columns per data set.
void set_row(State& S, SetArr& row) {
    recio::read<"(TR24,50(TR1,G8.2))">(5, recio::items(row, 1, S.DSET));
}

}  // namespace

// Units 5 (deck), 6 (report) and 3 (plot file), status UNKNOWN.
void CONNECT(const Config& cfg) {
    recio::connect(5, cfg.deck_file);
    recio::connect(6, cfg.report_file);
    recio::connect(3, cfg.plot_file);
}

// The whole deck, top to bottom: title, soil and column values, model
// parameters, fitted codes, per-data-set rows and observations.  A count
// beyond its capacity ends the run as soon as it is read.
void READ_DECK(State& S, const Config& cfg) {
    recio::list_read(5, S.TITLE);
    label_record(S.DSET);
    if (S.DSET < 1 || S.DSET > MAXSET) recio::beyond_capacity("number of data sets (DSET)");
    label_record(S.NOB);
    if (S.NOB < 1 || S.NOB > MAXFITOBS) recio::beyond_capacity("number of observations (NOB)");
    label_record(S.TH);
    label_record(S.FMOB);
    label_record(S.AGGR);
    label_record(S.ROU);
    label_record(S.COL);
    label_record(S.CI);
    label_record(S.DW);
    label_record(S.DT);
    label_record(S.DZ);
    label_record(S.TPRINT);
    // all observations count for data set 1
    S.NOBS[1] = S.NOB;
    for (int j = 2; j <= MAXSET; ++j) S.NOBS[j] = 0;
    S.PVOL = S.TH * S.COL;
    label_record(S.MAXIT);

    // slots the deck does not give
    S.X[2] = 10.0;
    S.X[3] = sp(32.15);
    cfg.READ_MODEL(S);

    label_record(S.NP);
    if (S.NP < 1 || S.NP > MAXP) recio::beyond_capacity("number of fitted parameters (NP)");
    heading_record();
    recio::read<"(50(TR4,A4))">(5, recio::items(S.PCODE, 1, S.NP));
    for (int k = 1; k <= S.NP; ++k) {
        S.IFIT[k] = 0;
        for (int m = 1; m <= NX; ++m)
            if (S.PCODE[k].view() == CODES[m]) S.IFIT[k] = m;
        if (S.IFIT[k] == 0) {
            std::string what = "parameter code '";
            what.append(S.PCODE[k].view());
            what += "'";
            recio::beyond_capacity(what);
        }
    }

    set_row(S, S.CS);
    set_row(S, S.WFLX);
    if (cfg.d_row) set_row(S, S.D);
    set_row(S, S.PVSTART);
    set_row(S, S.PVEND);
    set_row(S, S.VSTOPF);
    set_row(S, S.STOPDURA);
    // every data set takes D from X(1) and the column's length and a unit area
    for (int j = 1; j <= S.DSET; ++j) {
        S.D[j] = S.X[1];
        S.XLEFF[j] = S.COL;
        S.AREA[j] = 1.0;
    }

    heading_record();
    for (int k = 1; k <= S.NOB; ++k) recio::list_read(5, S.TOBS[k], S.COBS[k]);
}

// The grid and the step numbers the runs will reach must fit the fixed
// capacities.  Later runs may halve DT and DZ again (the halving for one data
// set can break the rule of another), so the check settles the step control
// to its fixed point, the finest grid any run can use.
void CHECK_CAPACITY(const State& S, const Config& cfg) {
    if (!(S.DT > 0)) recio::beyond_capacity("time step DT not positive");
    if (!(S.DZ > 0)) recio::beyond_capacity("depth increment DZ not positive");
    // halving an infinite increment never settles the step control
    if (!std::isfinite(double(S.DZ))) recio::beyond_capacity("depth increment DZ not finite");
    for (int j = 1; j <= S.DSET; ++j) {
        const f32 V = (S.WFLX[j] / S.AREA[j]) / (S.FMOB * S.TH);
        if (!stepctl::usable(V, S.D[j]))
            recio::beyond_capacity("data set " + std::to_string(j) +
                                   ": velocity or dispersion coefficient not positive");
    }
    f32 DT = S.DT, DZ = S.DZ;
    for (;;) {
        const double dt = DT, dz = DZ;
        STEP_CONTROL(S, DT, DZ);
        if (double(DT) == dt && double(DZ) == dz) break;
    }

    const int limit = (cfg.final_max_nodes > 0 && S.TPRINT != 0) ? cfg.final_max_nodes : MAXNODE;
    int nodes[MAXSET + 1] = {};
    for (int j = 1; j <= S.DSET; ++j) {
        const double n = S.XLEFF[j] / DZ + 1;
        if (!deck::int_fits(n) || static_cast<int>(n) < 1 || static_cast<int>(n) > limit)
            recio::beyond_capacity("more than " + std::to_string(limit) +
                                   " grid nodes (or none) for data set " + std::to_string(j));
        nodes[j] = static_cast<int>(n);
    }
    // the profiles carried onto the grid of a new data set
    for (int j = 2; j <= S.DSET; ++j)
        for (int k = 1; k <= nodes[j]; ++k) {
            const double m = (k - 1) * S.XLEFF[j - 1] / S.XLEFF[j] + 1;
            if (!deck::int_fits(m) || static_cast<int>(m) < 1 || static_cast<int>(m) > MAXNODE)
                recio::beyond_capacity("grid node carried to data set " + std::to_string(j));
        }

    // step numbers; an interruption's own steps are checked when it starts
    static ColumnRun scratch;
    STEP_INDICES(S, DT, scratch);
    if (scratch.ITIME[S.NOB] == INT_MAX) recio::beyond_capacity("step index");
}

}  // namespace fitting
