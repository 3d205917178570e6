// FENDAL: the thin-disk flow-through reactor.  The deck gives the soil mass
// and the disk's thickness d and area A; the cell's solution volume is d·A.
#include "flowprog.hpp"
#include "recio.hpp"

namespace {

// Thin disk: MASS (g), thickness d (cm), area A (cm2); VOLUME = d·A (cm3).
void DISK(const std::array<double, 4>& VES, double& VOLUME, double& MASS) {
    MASS = VES[1];
    VOLUME = VES[2] * VES[3];
}

constexpr reactor::FLOWCONFIG FENDAL{
    "fendal", "FENDA-TAV-INPUT.DAT", "FENDA-ZAV-OUTPUT.DAT", "FENDA-TAV-PLOT.DAT", 3,
    &recio::fmt<
    "(//TR2,'INPUT PARAMETERS  :'//"
    "TR5,'   MASS OF SOIL, GRAMS                 (ROU) =',F10.5/"
    "TR5,'   THICKNESS OF DISK (CM)              (d)   =',F10.5/"
    "TR5,'   CROSS-SECTIONAL REA (CM2)           (A)   =',F10.5)"
    >,
    DISK};

}  // namespace

int main() { return reactor::RUNFLOW(FENDAL); }
