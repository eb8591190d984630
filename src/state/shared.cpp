// Every shared static is defined here once, so all of them are registered at program start,
// used or not.
#include "state/shared.hpp"
