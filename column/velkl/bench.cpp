// Benchmark of the VELKL time step on the full-size profile (24001 nodes),
// under its nonlinear parameter set and again with every exponent 1 (linear
// sorption, first-order kinetics): reports the time per node and pass.  Not a
// test; run the velkl-bench target.
#include <chrono>
#include <cstdio>

#include "fullsize.hpp"

namespace {

void run(bool linear) {
    velkl::State& s = velkl::full_size_profile(linear);
    const int steps = 200;
    for (int K = 1; K <= 5; ++K) velkl::step(s, 1, K);   // warm-up
    auto t0 = std::chrono::steady_clock::now();
    for (int K = 6; K < 6 + steps; ++K) velkl::step(s, 1, K);
    auto t1 = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    const double nodes = s.NZ + 1;
    const double passes = static_cast<double>(steps) * s.IT;
    std::printf("%s\n", linear ? "every exponent 1 (linear sorption, first-order kinetics):"
                               : "profile parameter set (NEQ 0.8, W 0.6, U 0.5):");
    std::printf("  velkl step: %d nodes, %d layers, %d passes per step, %d steps in %.3f s\n", s.NZ + 1, s.NX,
                s.IT, steps, seconds);
    std::printf("  %.3f ms per step, %.2f ns per node and pass\n", 1e3 * seconds / steps,
                1e9 * seconds / (nodes * passes));
    std::printf("  C/C0 at the outlet node %.6e (keeps the work observable)\n", s.C[s.NZ] / s.CREF);
}

}  // namespace

int main() {
    run(false);
    run(true);
    return 0;
}
