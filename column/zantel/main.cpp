// ZANTEL: cation exchange in a layered soil profile, one simulation per deck.
#include "recio.hpp"
#include "zantel.hpp"

namespace {
zantel::State state;   // the whole run, in static storage
}

int main() {
    recio::start("zantel");
    zantel::connect_files();
    zantel::read_deck(state);
    zantel::echo(state);
    zantel::derive_grid(state);
    zantel::initial_state(state);
    zantel::run_time_loop(state);
    zantel::close_files();
    recio::stop();
}
