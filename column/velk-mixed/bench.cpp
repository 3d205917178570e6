// Full-size timing of VELK-MIXED's steps: a column of 12001 nodes with the
// pulse front inside the column so that every power law is evaluated, under
// the sample column's nonlinear two-fraction parameter set and again with
// every exponent 1 (linear sorption, first-order kinetics).  Reports wall
// time per node and per pass of the flow step and of the interruption step.
// Argument: the number of steps of each kind (default 100).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "sample_column.hpp"
#include "velk.hpp"

namespace {

// The sample column at full size, with a smooth front a third of the way
// down: every node above 1.0E-4, so every power law is evaluated.  With
// `linear` every exponent (NEQ, NS1, NS2 of both fractions) is 1.
void setup_full_column(int passes, bool linear) {
    velk::sample_column(velk::MAXNODE - 1, 0);
    velk::State& s = velk::st;
    if (linear) {
        for (int f = 1; f <= 2; ++f) {
            s.R[f].NEQ = 1;
            s.R[f].NS1 = 1;
            s.R[f].NS2 = 1;
        }
    }
    s.CS = 10;
    s.IT = passes;
    for (int j = 1; j <= s.NZ + 1; ++j) {
        const double z = (j - 1) * s.DZ;
        s.C[j] = s.CS / (1 + (z / 1000) * (z / 1000) * (z / 1000)) + 1e-3;
        s.CN[j] = s.C[j];
    }
}

template <class Step>
double seconds_for(int steps, Step step) {
    auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < steps; ++k) step();
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
}

void run(int steps, bool linear) {
    const int passes = 2;   // a deck IT of 1
    std::printf("%s\n", linear ? "every exponent 1 (linear sorption, first-order kinetics):"
                               : "sample parameter set (NEQ 0.9 and 0.7, NS1 0.7, NS2 0.6):");
    setup_full_column(passes, linear);
    const int nodes = velk::st.NZ + 1;
    double flow = seconds_for(steps, velk::SVELK);
    std::printf("  flow step        : %d nodes, %d steps x %d passes: %8.3f s, %7.2f ns per node and pass\n",
                nodes, steps, passes, flow, flow * 1e9 / (double(nodes) * steps * passes));
    setup_full_column(passes, linear);
    double stop = seconds_for(steps, velk::stopflow_step);
    std::printf("  interruption step: %d nodes, %d steps x 1 pass  : %8.3f s, %7.2f ns per node and pass\n",
                nodes, steps, stop, stop * 1e9 / (double(nodes) * steps));
}

}  // namespace

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::atoi(argv[1]) : 100;
    run(steps, false);
    run(steps, true);
    return 0;
}
