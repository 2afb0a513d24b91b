#pragma once

#include "windowing/core/Types.h"

#include <string>

namespace wl
{
// Process-wide counted string atoms (0xC000 and above), names compared
// without regard to ASCII case.
ATOM GlobalAddAtom(const char* name);
// Answers 0 on success.
ATOM GlobalDeleteAtom(ATOM atom);
ATOM GlobalFindAtom(const char* name);
} // namespace wl

namespace wl::detail
{
// Whether a name pointer carries an integer atom (MAKEINTATOM).
bool IsIntAtom(const char* name);
// The text a name or integer atom stands for ("#<n>" for an unknown atom).
std::string AtomKey(const char* name);
} // namespace wl::detail
