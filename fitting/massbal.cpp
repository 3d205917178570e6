// Solute in the column per run of the mass count: rectangle sums over nodes
// 1..NZ, each node standing for one depth increment DZ (µg for AREA in cm2).
#include "state.hpp"

namespace fitting {

// MASSBAL: dissolved solute TH·(FMOB·C + (1 − FMOB)·CIM) and sorbed solute
// ROU·(SE + SIR + S1 + S2 + S3), both per section area AREA and depth DZ.
void MASSBAL(const State& S, const Nodes& /*CMO*/, const Nodes& CMN, const Nodes& /*CIMO*/,
             const Nodes& CIMN, f32& SMASS, f32& CMASS, f32 AREA) {
    SMASS = 0;
    CMASS = 0;
    for (int i = 1; i <= S.NZ; ++i) {
        CMASS = (S.FMOB * CMN[i] + CMASS) + (1 - S.FMOB) * CIMN[i];
        SMASS = SMASS + S.SE[i] + S.SIRN[i] + S.S1N[i] + S.S2N[i] + S.S3N[i];
    }
    CMASS = ((S.TH * CMASS) * AREA) * S.DZ;
    SMASS = ((S.ROU * SMASS) * AREA) * S.DZ;
}

}  // namespace fitting
