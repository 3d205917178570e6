// MIRTAS: Langmuir second-order kinetics in a closed batch, one or more cases.
#include "mirtas.hpp"

// Runs every case of a Langmuir batch deck. It opens the four files, writes the banner, reads the
// deck head, then for each case resets the clock and observation pointer, reads and initialises
// the case, steps through NLOOP print intervals and closes the case.
int main() {
    using namespace mirtas;
    recio::start("mirtas");
    recio::list_write(recio::CONSOLE);
    recio::connect(DECK, "LANGMUIR-BATCH-INPUT.DAT");
    recio::connect(REPORT, "LANGMUIR-BATCH-OUTPUT.DAT");
    recio::connect(PLOT, "LANGMUIR-PLOT.DAT");
    recio::connect(PLOT2, "LANGMUIR-PLOT2.DAT");
    banner(REPORT);
    banner(recio::CONSOLE);

    read_head();
    for (st.ICASE = 1; st.ICASE <= st.NCASE; ++st.ICASE) {
        st.T = 0;
        st.IOBS = 1;
        read_case();
        init_case();
        headings();
        for (int k = 1; k <= st.NLOOP; ++k) {
            for (int n = 1; n <= st.NPRINT; ++n) step();
            print_rows(k);
        }
        case_end();
    }
    closing();

    recio::finish();
    return 0;
}
