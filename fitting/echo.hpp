// Statements of the input echo that both fitting programs write alike.
#pragma once

#include "state.hpp"

namespace fitting {

// The count of fitted parameters, their codes, the slots they name and the
// data-set number line.
void ECHO_CODES(const State& S);

// One row of the data-set table under the common layout: a 31-character label
// then one F8.3 field per data set.
enum class Row { CS, PVSTART, PVEND };
void ECHO_ROW(const State& S, Row row);

}  // namespace fitting
