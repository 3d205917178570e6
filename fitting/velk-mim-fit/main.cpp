// VELK-MIM-FIT: fits breakthrough curves with the mobile–immobile column model and
// power-law multi-reaction retention.
#include "velk_mim_fit.hpp"

int main() { return fitting::RUN(velk_mim_fit::CONFIG); }
