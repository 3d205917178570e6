// Full-size timing of VELK-MIXED's steps: a column of 12001 nodes under a
// nonlinear two-fraction parameter set, with the pulse front inside the
// column so that every power law is evaluated.  Reports wall time per node and
// per pass of the flow step and of the interruption step.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "velk.hpp"

namespace {

void setup_full_column(int passes) {
    velk::State& s = velk::st;
    s.TH = 0.4;
    s.ROU = 1.4;
    s.COL = 30;
    s.WFLX = 1.2;
    s.D = 0.5;
    s.FRAC = 0.3;
    s.CS = 10;
    s.NZ = velk::MAXNODE - 1;
    s.DZ = s.COL / s.NZ;
    s.V = s.WFLX / s.TH;
    s.DT = 0.25 * s.DZ / s.V;
    s.DTDZ2 = s.DT / ((s.DZ * 2) * s.DZ);
    s.DTDZ = s.DT / s.DZ;
    s.DE = 0.05;
    s.IT = passes;
    const double kd[3] = {0, 1.5, 12}, neq[3] = {0, 0.8, 0.6};
    for (int f = 1; f <= 2; ++f) {
        s.R[f] = {};
        s.R[f].KD = kd[f];
        s.R[f].NEQ = neq[f];
        s.R[f].K1 = 0.2;
        s.R[f].K2 = 0.05;
        s.R[f].NS1 = 0.7;
        s.R[f].K3 = 0.02;
        s.R[f].K4 = 0.01;
        s.R[f].NS2 = 0.5;
        s.R[f].K5 = 0.003;
        s.R[f].K6 = 0.001;
        s.R[f].KS = 0.002;
    }
    // A smooth front two thirds of the way down: every node above 1.0E-4.
    for (int j = 1; j <= s.NZ + 1; ++j) {
        const double z = (j - 1) * s.DZ;
        s.C[j] = s.CS / (1 + z * z * z / 8000) + 1e-3;
        s.CN[j] = s.C[j];
        for (int f = 1; f <= 2; ++f) s.S1[f][j] = s.S2[f][j] = s.S3[f][j] = s.SIR[f][j] = s.S1N[f][j] = s.S2N[f][j] = 0;
    }
}

template <class Step>
double seconds_for(int steps, Step step) {
    auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < steps; ++k) step();
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::atoi(argv[1]) : 100;
    const int passes = 2;   // a deck IT of 1
    setup_full_column(passes);
    const int nodes = velk::st.NZ + 1;
    double flow = seconds_for(steps, velk::SVELK);
    std::printf("flow step        : %d nodes, %d steps x %d passes: %8.3f s, %7.2f ns per node and pass\n",
                nodes, steps, passes, flow, flow * 1e9 / (double(nodes) * steps * passes));
    setup_full_column(passes);
    double stop = seconds_for(steps, velk::stopflow_step);
    std::printf("interruption step: %d nodes, %d steps x 1 pass  : %8.3f s, %7.2f ns per node and pass\n",
                nodes, steps, stop, stop * 1e9 / (double(nodes) * steps));
    return 0;
}
