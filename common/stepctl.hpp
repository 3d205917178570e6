// Step control of the column schemes: halve DT until the Courant number
// V·DT/DZ is at most 1/2, and DZ until the grid Peclet condition DZ ≤ D/V holds,
// re-testing DT after every halving (V in length/time, D in length²/time).
#pragma once

#include <cmath>

#include "recio.hpp"
#include "single.hpp"

namespace stepctl {

// True when V and D let the halving loop settle on a usable grid.
inline bool usable(double V, double D) {
    return std::isfinite(V) && std::isfinite(D) && V > 0 && D > 0;
}

// Double-precision form; leaves DTDZ2 = DT/(2·DZ·DZ) and DTDZ = DT/DZ of the
// final DT and DZ.  The tests are exactly V·DTDZ > 0.5, then
// (DTDZ2·D)/(V·DTDZ) < 0.5.  The caller checks usable(V, D) first; an
// infinite DT is a deck beyond capacity.
inline void STEPCTL(double V, double D, double& DT, double& DZ, double& DTDZ2, double& DTDZ) {
    // Half of an infinite step is infinite: the loop would never settle.
    if (!std::isfinite(DT)) recio::beyond_capacity("initial time step (DT) not finite");
    for (;;) {
        DTDZ2 = DT / ((DZ * 2) * DZ);
        DTDZ = DT / DZ;
        if (V * DTDZ > 0.5) {
            DT = DT / 2;
            continue;
        }
        if ((DTDZ2 * D) / (V * DTDZ) < 0.5) {
            DZ = DZ / 2;
            continue;
        }
        return;
    }
}

// Single-precision form of the fitting programs: DT, DZ, V and D are floats;
// the tests (DT/DZ)·V > 0.5 and D/((DZ·2)·V) < 0.5 are evaluated unrounded,
// only the halved DT and DZ are stored.
inline void STEPCTL(f32 V, f32 D, f32& DT, f32& DZ) {
    if (!std::isfinite(double(DT))) recio::beyond_capacity("initial time step (DT) not finite");
    for (;;) {
        if ((double(DT) / double(DZ)) * double(V) > 0.5) {
            DT = double(DT) / 2;
            continue;
        }
        if (double(D) / ((double(DZ) * 2) * double(V)) < 0.5) {
            DZ = double(DZ) / 2;
            continue;
        }
        return;
    }
}

}  // namespace stepctl
