// GOLVIN: the stirred-flow reactor.  The deck gives the chamber's solution
// volume and the soil mass directly.
#include "flowprog.hpp"
#include "recio.hpp"

namespace {

// Stirred chamber: VOLUME (cm3), MASS (g) as read.
void CHAMBER(const std::array<double, 4>& VES, double& VOLUME, double& MASS) {
    VOLUME = VES[1];
    MASS = VES[2];
}

constexpr reactor::FLOWCONFIG GOLVIN{
    "golvin", "STIR-TAV-INPUT.DAT", "STIR-TAV-OUTPUT.DAT", "STIR-TAV-PLOT.DAT", 2,
    &recio::fmt<
    "(//TR2,'INPUT PARAMETERS  :'//"
    "TR5,'   VOLUME OF STIR FLOW COLUMN, CM3 (VOLUME)  =',F10.5/"
    "TR5,'   MASS OF SOIL, G                   (MASS)  =',F10.5/"
    "TR5,'   FLOW RATE (ML/HE)                  (QFLOW)=',F10.5/"
    "TR5,'   INITIAL CONCENTRATION,MG/L           (C0) =',F10.5/"
    "TR5,'   APPLIED CONCENTRATION,             (CS)   =',F10.5/"
    "TR5,'   INITIAL KINETIC SORBED PHASE 1,MG/KG (S1) =',F10.5/"
    "TR5,'   INITIAL KINETIC SORBED PHASE 2,MG/KG (S2) =',F10.5/"
    "TR5,'   INITIAL KINETIC SORBED PHASE 3,MG/KG (S3) =',F10.5/"
    "TR5,'   INITIAL AMOUNT PRECIPITATED,MG/KG   SIRR) =',F10.5/)"    >,
    CHAMBER};

}  // namespace

int main() { return reactor::RUNFLOW(GOLVIN); }
