#pragma once
// toml++, header-only, for every file of the game that reads TOML. Its parser states some of its
// own expectations about the text as assertions: on a malformed file ("[[~object]]" is one) they
// abort a build with assertions on, and where NDEBUG makes them hints to the optimiser they are
// undefined behaviour. With them off, the parser reports the fault as the error it also raises.
#ifdef NDEBUG
#define SUZUL_TOML_NDEBUG
#undef NDEBUG
#endif
#define TOML_ASSERT(expr) static_assert(true)

#if __has_include(<toml++/toml.hpp>)
#include <toml++/toml.hpp>
#else
#include <toml++/toml.h>
#endif

#ifdef SUZUL_TOML_NDEBUG
#define NDEBUG
#undef SUZUL_TOML_NDEBUG
#endif
