// Forward runs pinned to the last bit: the simulated C/C0 and both recoveries
// at every observation of two small decks, in each build, over two runs in a
// row.  The expected values were computed apart from this code, by a separate
// evaluation of the scheme that rounds every stored value to single precision
// and carries each formula in double; they print with nine significant digits,
// which names one single-precision value exactly.  They catch a value stored
// where the scheme keeps it in double (or the reverse), a constant of the other
// precision, a count or update at the wrong time, wherever the change reaches a
// single-precision result; a regrouping inside one double formula seldom does.
#include <gtest/gtest.h>

#include <initializer_list>

#include "kebro_fit.hpp"
#include "support.hpp"
#include "velk_mim_fit.hpp"

using namespace fittest;

namespace {

struct Obs {
    double csim, recv, erev;
};

// The parameter vector of both decks; K1 is the only slot they differ in.
// KEBRO-FIT's deck fixes the three exponents at 1.
void parameters(State& S, const Config& cfg, double K1) {
    const bool kebro = cfg.build == Build::KEBRO_FIT;
    S.X[1] = 0.8;
    S.X[2] = 10.0;
    S.X[3] = sp(32.15);
    S.X[4] = kebro ? 4.0 : 0.0;
    S.X[5] = 0.3;
    S.X[6] = kebro ? 1.0 : sp(0.8);
    S.X[7] = 0.005;
    S.X[8] = K1;
    S.X[9] = 0.08;
    S.X[10] = kebro ? 1.0 : sp(0.7);
    S.X[11] = 0.1;
    S.X[12] = -0.02;
    S.X[13] = kebro ? 1.0 : sp(1.2);
    S.X[14] = 0.03;
    S.X[15] = 0.01;
}

void soil(State& S, double FMOB, double AGGR, double CI, double DT) {
    S.TH = 0.4;
    S.FMOB = FMOB;
    S.AGGR = AGGR;
    S.ROU = 1.4;
    S.COL = 5.0;
    S.CI = CI;
    S.DW = 0.04;
    S.DT = DT;
    S.DZ = 0.5;
    S.PVOL = S.TH * S.COL;
}

void data_set(State& S, int j, double CS, double WFLX, double PVSTART, double PVEND,
              double VSTOPF, double STOPDURA) {
    S.CS[j] = CS;
    S.WFLX[j] = WFLX;
    S.PVSTART[j] = PVSTART;
    S.PVEND[j] = PVEND;
    S.VSTOPF[j] = VSTOPF;
    S.STOPDURA[j] = STOPDURA;
    S.D[j] = S.X[1];
    S.XLEFF[j] = S.COL;
    S.AREA[j] = 1.0;
}

void observations(State& S, std::initializer_list<double> tobs) {
    S.NOB = 0;
    for (double t : tobs) S.TOBS[++S.NOB] = t;
    S.NOBS[1] = S.NOB;
}

// Two data sets: solute in the column at the start, an interruption in each
// set (the second after the switch), a second pulse at a higher flow rate.
// Every sorbed total stays non-negative: one pass per KINETICS call.  The time
// step settles at 0.015625, so the first interruption lasts exactly 48 steps.
void two_sets(State& S, const Config& cfg) {
    soil(S, 0.85, 0.5, 0.3, 0.25);
    parameters(S, cfg, 0.25);
    S.X[12] = 0.02;
    S.DSET = 2;
    data_set(S, 1, 10.0, 0.8, 0.0, 1.0, 0.5, 0.75);
    data_set(S, 2, 5.0, 1.2, 2.0, 2.5, 2.2, 1.3);
    observations(S, {0.5, 1.0, 1.5, 2.4, 3.2});
}

// One data set with a negative uptake rate: sorbed totals fall below zero, so
// KINETICS makes more passes and its stored total carries into the next run.
// FMOB = 0.7 sits on a breakpoint of the exchange table, and the large
// aggregates put the diffusion time into the power branch of the shape factor.
void negative_uptake(State& S, const Config& cfg) {
    soil(S, 0.7, 3.0, 0.0, 0.2);
    parameters(S, cfg, -1.0);
    S.DSET = 1;
    data_set(S, 1, 10.0, 0.8, 0.0, 1.0, 0.5, 0.7);
    observations(S, {0.5, 1.0, 1.5});
}

// Two forward runs in a row with the same state, as the fit makes them.
void check_two_runs(const Config& cfg, void (*deck)(State&, const Config&), double DT, double DZ,
                    const std::initializer_list<Obs>& first,
                    const std::initializer_list<Obs>& second) {
    State& S = fresh();
    deck(S, cfg);
    int run = 0;
    for (const auto* expected : {&first, &second}) {
        ++run;
        PDECN(S, cfg, S.X, S.CSIM, S.RECV, S.EREV);
        EXPECT_EQ(double(S.DT), double(f32(DT))) << cfg.program << " run " << run;
        EXPECT_EQ(double(S.DZ), double(f32(DZ))) << cfg.program << " run " << run;
        int k = 0;
        for (const Obs& o : *expected) {
            ++k;
            EXPECT_EQ(double(S.CSIM[k]), double(f32(o.csim))) << cfg.program << " run " << run << " k " << k;
            EXPECT_EQ(double(S.RECV[k]), double(f32(o.recv))) << cfg.program << " run " << run << " k " << k;
            EXPECT_EQ(double(S.EREV[k]), double(f32(o.erev))) << cfg.program << " run " << run << " k " << k;
        }
    }
}

}  // namespace

TEST(ForwardValues, TwoDataSetsWithInterruptionsKebroFit) {
    const std::initializer_list<Obs> run = {{0.0774038732, 106.980064, 3.38914943},
                                            {0.446206868, 102.741219, 14.6631384},
                                            {0.602239192, 101.923065, 43.0432434},
                                            {0.198458329, 99.3023834, 57.2666969},
                                            {0.100867376, 99.6259842, 73.4107437}};
    check_two_runs(kebro_fit::CONFIG, two_sets, 0.015625, 0.125, run, run);
}

TEST(ForwardValues, TwoDataSetsWithInterruptionsVelkMimFit) {
    const std::initializer_list<Obs> run = {{0.0808473974, 106.439209, 3.48003364},
                                            {0.548579812, 103.219666, 17.1671753},
                                            {0.759591341, 103.080276, 52.4540939},
                                            {0.241724849, 98.6723709, 73.2760925},
                                            {0.121419527, 99.6096268, 91.7904663}};
    check_two_runs(velk_mim_fit::CONFIG, two_sets, 0.015625, 0.125, run, run);
}

// The second run starts from the stored total the first left behind, so its
// values differ from the first run's.
TEST(ForwardValues, NegativeUptakeKebroFit) {
    check_two_runs(kebro_fit::CONFIG, negative_uptake, 0.0250000004, 0.25,
                   {{0.133432895, 102.958794, 2.02819848},
                    {0.826246738, 1368.3186, 27.5807323},
                    {1.13334692, -51531900, 79.5443573}},
                   {{0.133432895, 102.927628, 2.02819848},
                    {0.82624644, 258.738312, 27.5807323},
                    {1.13215005, -2503.73633, 79.5223618}});
}

TEST(ForwardValues, NegativeUptakeVelkMimFit) {
    check_two_runs(velk_mim_fit::CONFIG, negative_uptake, 0.0250000004, 0.25,
                   {{0.133572772, 102.512367, 2.02975559},
                    {0.799049675, 101.119827, 27.354763},
                    {0.799535811, 100.825577, 71.0896759}},
                   {{0.133572802, 102.512794, 2.02975583},
                    {0.799050093, 101.119835, 27.3547859},
                    {0.799536109, 100.825577, 71.0897141}});
}
