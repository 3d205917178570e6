// VELK-MIXED: herbicide transport through a two-fraction soil column with
// flow interruptions.  Reads VELK-MIXED-INPUT.DAT, writes the report
// VELK-MIXED-OUTPUT.DAT and the plot file VELK-MIXED-PLOT.DAT.
#include "recio.hpp"
#include "velk.hpp"

int main() {
    recio::start("velk-mixed");
    velk::open_run();
    for (velk::st.ICASE = 1; velk::st.ICASE <= velk::st.NCASE; ++velk::st.ICASE) velk::run_case();
    velk::close_run();
    recio::stop();
}
