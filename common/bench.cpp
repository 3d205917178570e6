// Benchmark of F editing: 200,000 rows of VELKL's concentration profile, eight
// F fields each, written to a file through a unit, as a print of a long
// profile does.  Reports the time per field.  Not a test; run the recio-bench
// target.
//
// The rows are made before the clock starts, like the prints of a 250 cm
// layer on 25,000 nodes (DZ = 0.01 cm) early in a pulse: the solution near its
// initial concentration with the pulse entering at the top, the sorbed phases
// small and growing, the kinetic ones mostly below the last printed decimal.
// Eight prints give the 200,000 rows.  The run is made for a nonlinear
// isotherm and kinetics and again with every exponent 1.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "recio.hpp"

namespace {

constexpr auto& PROFILEROW = recio::fmt<"(F7.2,TR1,F10.4,TR1,F10.4,TR1,F10.4,TR1,3(F10.4,TR1),F10.3)">;
constexpr int NODES = 25000;
constexpr int PRINTS = 8;
constexpr int ROWS = NODES * PRINTS;
constexpr int FIELDS = 8;
constexpr int REPEATS = 5;

using Row = std::array<double, FIELDS>;

// Depth, C, SE, S1, S2, S3, SIR and their total, as VELKL prints them.
std::vector<Row> profile_rows(double neq, double w, double u) {
    std::vector<Row> rows;
    rows.reserve(ROWS);
    const double DZ = 0.01, CI = 0.5, CS = 5, V = 2.5, D = 3, TH = 0.4, ROU = 1.5, KD = 0.5;
    for (int p = 1; p <= PRINTS; ++p) {
        const double T = 0.0015 * p;
        for (int N = 1; N <= NODES; ++N) {
            const double Z = (N - 1) * DZ;
            // A slow drift along the column keeps the digits changing.
            const double drift = 1 + 2e-3 * std::sin(1e-3 * N);
            const double C = (CI + (CS - CI) * 0.5 * std::erfc((Z - V * T) / (2 * std::sqrt(D * T)))) *
                             (1 - 0.05 * T) * drift;
            const double SE = KD * std::pow(C, neq);
            const double S1 = 0.3 * TH / ROU * std::pow(C, w) * T;
            const double S2 = 0.01 * TH / ROU * std::pow(C, u) * T * drift;
            const double S3 = 0.05 * S1 * T;
            const double SIR = 0.01 * TH / ROU * C * T;
            rows.push_back({Z, C, SE, S1, S2, S3, SIR, SE + S1 + S2 + S3 + SIR});
        }
    }
    return rows;
}

// Seconds to write every row once to a fresh file, the unit closed (and so
// the last block written out) before the clock stops.
double write_all(const std::vector<Row>& rows, const char* file) {
    auto t0 = std::chrono::steady_clock::now();
    recio::connect(9, file);
    for (const Row& r : rows) {
        recio::Writer w(9, PROFILEROW);
        for (double v : r) w << v;
    }
    recio::close(9);
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
}

void run(const char* name, const std::vector<Row>& rows) {
    const char* file = "recio-bench.out";
    std::filesystem::remove(file);
    write_all(rows, file);   // warm-up
    std::array<double, REPEATS> t{};
    for (double& s : t) s = write_all(rows, file);
    std::sort(t.begin(), t.end());
    const double fields = static_cast<double>(ROWS) * FIELDS;
    std::printf("  %-32s %.1f ns per field (median of %d; best %.1f), %ju bytes\n", name,
                1e9 * t[REPEATS / 2] / fields, REPEATS, 1e9 * t[0] / fields,
                static_cast<std::uintmax_t>(std::filesystem::file_size(file)));
    std::filesystem::remove(file);
}

}  // namespace

int main() {
    std::printf("recio F editing: %d profile rows of %d F fields written to a file\n", ROWS, FIELDS);
    run("nonlinear (NEQ 0.7, W 0.5, U 0.9)", profile_rows(0.7, 0.5, 0.9));
    run("every exponent 1", profile_rows(1.0, 1.0, 1.0));
    return 0;
}
