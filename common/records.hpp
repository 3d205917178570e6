// Records of the multi-reaction retention model shared by the simulators.
#pragma once

namespace records {

// Retention parameters of one soil (or sorbent fraction, or layer):
//   SE  = KD·C^NEQ                         (equilibrium, Freundlich)
//   dS1/dt = WSR·K1·C^NS1 − K2·S1
//   dS2/dt = WSR·K3·C^NS2 − (K4+K5)·S2 + K6·S3
//   dS3/dt = K5·S2 − K6·S3
//   dSIR/dt = WSR·KS·C                     (irreversible sink)
// Rates per time unit of the program; CAP and FSITE for site-limited kinetics.
struct RETPARS {
    double KD = 0, NEQ = 0;
    double K1 = 0, K2 = 0, NS1 = 0;
    double K3 = 0, K4 = 0, NS2 = 0;
    double K5 = 0, K6 = 0;
    double KS = 0;
    double CAP = 0, FSITE = 0;
};

}  // namespace records
