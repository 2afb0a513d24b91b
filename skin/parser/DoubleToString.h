#pragma once

#include "foundation/core/CCharString.h"

namespace Orvik::AppEngine
{
// The number with 20 significant digits in general notation ("%.20g" in the
// "C" locale): exponent form only for very large or very small magnitudes,
// trailing zeros removed. 0.5 gives "0.5", 0.1 "0.10000000000000000555".
void DoubleToString(double value, Core::CCharString& text);
} // namespace Orvik::AppEngine
