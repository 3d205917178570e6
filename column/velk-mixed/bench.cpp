// Full-size timing of VELK-MIXED's steps: a column of 12001 nodes under a
// nonlinear two-fraction parameter set, with the pulse front inside the
// column so that every power law is evaluated.  Reports wall time per node and
// per pass of the flow step and of the interruption step.  Argument: the
// number of steps of each kind (default 100).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "sample_column.hpp"
#include "velk.hpp"

namespace {

// The sample column at full size, with a smooth front a third of the way
// down: every node above 1.0E-4, so every power law is evaluated.
void setup_full_column(int passes) {
    velk::sample_column(velk::MAXNODE - 1, 0);
    velk::State& s = velk::st;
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
