#pragma once

#include "foundation/core/C2DSize.h"

namespace Orvik::Layout
{
class ILayoutCell;

// Half away from zero, clamped to the int range; 0 for not-a-number.
int RoundLayout(double value);
// The most a side of a cell's content measures, at scaling 1: what a window
// can show. Sums of children's sizes are made in 64 bits and clamped.
constexpr int kMaxContentPixels = 32768;
// A length clamped to what a window of the scaling can show.
int ClampContent(long long length, double scaling);
// A coordinate clamped to where it cannot overflow when sizes are added.
int ClampCoordinate(long long value);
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
