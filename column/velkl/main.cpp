// VELKL: reactive solute transport through a layered soil profile.
#include "velkl.hpp"

int main() {
    recio::start("velkl");
    velkl::State& s = velkl::state;

    velkl::connect_files();
    velkl::read_title(s);
    velkl::read_deck(s);
    velkl::echo_input(s);
    s.CREF = s.CS;
    velkl::control_steps(s);
    velkl::map_layers(s);
    velkl::initialise(s);
    velkl::write_increments(s);
    s.IT = s.IT + 1;   // passes per time step
    velkl::schedule(s);

    for (int J = 1; J <= s.NLOOP; ++J) {
        for (int K = 1; K <= s.NPRINT; ++K) velkl::step(s, J, K);
        velkl::print(s, J);
    }

    velkl::close_files();
    recio::finish();
    return 0;
}
