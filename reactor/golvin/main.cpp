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
    "TR5,'   MASS OF SOIL, G                   (MASS)  =',F10.5)"
    >,
    CHAMBER};

}  // namespace

int main() { return reactor::RUNFLOW(GOLVIN); }
