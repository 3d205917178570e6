#include "state.hpp"

namespace fitting {

State G;

}  // namespace fitting
