// KEBRO-FIT: fits breakthrough curves with the mobile–immobile column model and
// site-limited multi-reaction retention.
#include "kebro_fit.hpp"

int main() { return fitting::RUN(kebro_fit::CONFIG); }
