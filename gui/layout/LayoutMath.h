#pragma once

#include "foundation/core/C2DSize.h"

namespace Orvik::Layout
{
class ILayoutCell;

// Half away from zero.
int RoundLayout(double value);
// The cell's size times its own scaling, rounded.
Core::C2DSize GetScaledSize(const ILayoutCell& cell);
// Gives the cell the scaled size divided by its own scaling, rounded; (0, 0)
// when the scaling is not positive.
void SetScaledSize(ILayoutCell& cell, const Core::C2DSize& size);
// The size divided by the scaling, rounded; (0, 0) when it is not positive.
Core::C2DSize DivideSize(const Core::C2DSize& size, double scaling);
// The size times the scaling, rounded.
Core::C2DSize MultiplySize(const Core::C2DSize& size, double scaling);
} // namespace Orvik::Layout
