// Output of VELK-MIXED while a case runs: the effluent block and plot row of
// every print and of both sides of an interruption, the profile tables of the
// two sorbent fractions and the salt balance (mg per cm2 of column section,
// with concentrations in mg/L and lengths in cm).
#include "formats.hpp"
#include "kernels.hpp"
#include "power.hpp"
#include "velk.hpp"

namespace velk {

namespace {

// Integral over the whole column (cm · value) of a nodal profile by the
// trapezoid rule.
template <class A>
double column_integral(const A& f) {
    State& s = st;
    column::INTEG(s.DZ, f, s.G, s.NZ + 1);
    return s.G[s.NZ + 1];
}

// Profile table of fraction f: depth, solution concentration, and the
// fraction's own sorbed amounts (mg/kg of that fraction, not weighted by its
// share), SE = KD·C^NEQ and the total.
void profile_table(int f, const recio::Format& heading) {
    State& s = st;
    const records::RETPARS& p = s.R[f];
    const power::Law CNEQ(p.NEQ);
    recio::Writer(6, heading).end();
    for (int i = 1; i <= s.NZ + 1; ++i) {
        const double Z = static_cast<double>(i - 1) * s.DZ;
        const double SE = CNEQ(s.C[i]) * p.KD;
        const double ST = (((SE + s.S1[f][i]) + s.S2[f][i]) + s.S3[f][i]) + s.SIR[f][i];
        recio::write<"(TR5,F6.2,TR1,F9.4,TR1,F8.4,TR1,F8.3,TR1,3(F8.3,TR1),F7.3)">(
            6, Z, s.C[i], SE, s.S1[f][i], s.S2[f][i], s.S3[f][i], s.SIR[f][i], ST);
    }
}

}  // namespace

// Effluent block: elapsed time, flow time (hours), pore volumes passed and
// the relative outlet concentration C(NZ)/CREF.
void effluent_block() {
    const State& s = st;
    recio::Writer w(6, fmt::EFFLUENT_BLOCK);
    w << s.T << s.TFLOW << s.VV0 << s.CREL;
}

// Plot row: the case number, flow time, pore volumes, relative concentration.
void plot_row() {
    const State& s = st;
    recio::write<"(TR5,F10.4,TR6,6F12.4)">(7, f32(static_cast<double>(s.ICASE)), s.TFLOW, s.VV0, s.CREL);
}

// Salt balance, mg: solute in solution and sorbed in every phase of both
// fractions (each weighted by its share of the sorbent), the effluent so far
// and the input so far, and their ratio in percent.
void salt_balance() {
    State& s = st;
    const auto& R = s.R;
    const double TH = s.TH, ROU = s.ROU, FRAC = s.FRAC;
    const double SOL = TH * column_integral(s.C);
    const power::Law CNEQ2(R[2].NEQ), CNEQ1(R[1].NEQ);
    for (int i = 1; i <= s.NZ + 1; ++i) s.F[i] = (FRAC * R[2].KD) * CNEQ2(s.C[i]);
    const double SE2 = ROU * column_integral(s.F);
    for (int i = 1; i <= s.NZ + 1; ++i) s.F[i] = ((1 - FRAC) * R[1].KD) * CNEQ1(s.C[i]);
    const double SE1 = ROU * column_integral(s.F);
    // Input so far: the inflow of the pulse, capped by what the whole pulse
    // delivers, and exactly that once the pulse has ended.
    double TINPUT = (s.TFLOW * s.CS) * s.WFLX;
    if (TINPUT > s.TMASSIN) TINPUT = s.TMASSIN;
    if (s.CS == 0) TINPUT = s.TMASSIN;
    const double W1 = (1 - FRAC) * ROU, W2 = FRAC * ROU;
    const double S1T1 = W1 * column_integral(s.S1[1]);
    const double S2T1 = W1 * column_integral(s.S2[1]);
    const double S3T1 = W1 * column_integral(s.S3[1]);
    const double SIRT1 = W1 * column_integral(s.SIR[1]);
    const double S1T2 = W2 * column_integral(s.S1[2]);
    const double S2T2 = W2 * column_integral(s.S2[2]);
    const double S3T2 = W2 * column_integral(s.S3[2]);
    const double SIRT2 = W2 * column_integral(s.SIR[2]);
    // Effluent: the outlet concentration summed over the flow steps.
    const double EFFEL = (s.DT * s.WFLX) * s.SUMC;
    const double MB = ((((((((((((EFFEL + S1T1) + S2T1) + S3T1) + SIRT1) + SIRT2) + SE2) + SE1) + SOL) +
                           S1T2) + S2T2) + S3T2) * 100) / TINPUT;
    recio::Writer w(6, fmt::SALT_BALANCE);
    w << TINPUT << SOL << SE1 << S1T1 << S2T1 << S3T1 << SIRT1 << SE2 << S1T2 << S2T2 << S3T2 << SIRT2
      << EFFEL << MB;
}

// Report of one print interval.
void print_report() {
    effluent_block();
    plot_row();
    recio::list_write(recio::CONSOLE, "-----------Execution Continues------");
    recio::list_write(recio::CONSOLE, "------------Please  Wait------------");
    profile_table(1, fmt::PROFILE1_HEADING);
    profile_table(2, fmt::PROFILE2_HEADING);
    salt_balance();
}

}  // namespace velk
