// The flow-reactor program skeleton shared by the thin-disk (FENDAL) and the
// stirred-flow (GOLVIN) reactors.  The two differ only in their files, the
// vessel values at the head of each case and the first block of the input
// echo; a program states these in a FLOWCONFIG and hands it to RUNFLOW.
#pragma once

#include <array>

#include "engine.hpp"
#include "format.hpp"

namespace reactor {

struct FLOWCONFIG {
    const char* PROGRAM;   // prefix of diagnostics
    const char* DECK;      // unit 5
    const char* REPORT;    // unit 6
    const char* PLOT;      // unit 3
    int NVES;              // vessel lines at the head of each case (at most 3)
    // Head of the first echo block: the NVES vessel values as read (the
    // block goes on with QFLOW, C0, CS, S1, S2, S3, SIR).
    const recio::Format* ECHOVES;
    // VOLUME (cm3) and MASS (g) of the cell from the vessel values VES(1..NVES).
    void (*VESSEL)(const std::array<double, 4>& VES, double& VOLUME, double& MASS);
};

// The whole run: banner, deck, every case, closing lines.  Returns the exit
// status for main.
int RUNFLOW(const FLOWCONFIG& cfg);

}  // namespace reactor
