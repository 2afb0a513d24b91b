/*
 * Converts sizes between a cell's own units and its parent's, rounding to int and clamping so that
 * huge values cannot overflow.
 */
#include "gui/layout/LayoutMath.h"

#include "gui/layout/ILayoutCell.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Orvik::Layout
{
// Halves go away from zero, as the cast truncates: 2.5 gives 3, -2.5 gives -3.
int RoundLayout(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    // Clamped first: a huge scaling would otherwise leave the int range.
    const double rounded = value >= 0.0 ? value + 0.5 : value - 0.5;
    return static_cast<int>(std::clamp(rounded, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

namespace
{
constexpr long long kMaxCoordinate = 1LL << 30;
} // namespace

int ClampContent(long long length, double scaling)
{
    // A scaling below 1 or NaN keeps the plain bound; 2.0 doubles it.
    const double factor = scaling > 1.0 ? std::min(scaling, 1024.0) : 1.0;
    const long long bound = static_cast<long long>(kMaxContentPixels * factor);
    return static_cast<int>(std::clamp(length, -bound, bound));
}

int ClampCoordinate(long long value)
{
    return static_cast<int>(std::clamp(value, -kMaxCoordinate, kMaxCoordinate));
}

Core::C2DSize MultiplySize(const Core::C2DSize& size, double scaling)
{
    return Core::C2DSize(RoundLayout(size.width * scaling), RoundLayout(size.height * scaling));
}

Core::C2DSize DivideSize(const Core::C2DSize& size, double scaling)
{
    // Negated so that NaN is caught along with zero and negatives.
    if (!(scaling > 0.0))
    {
        return Core::C2DSize(0, 0);
    }
    // Rounding is lossy: 5 at scaling 2 gives 3, which multiplies back to 6.
    return MultiplySize(size, 1.0 / scaling);
}

Core::C2DSize GetScaledSize(const ILayoutCell& cell)
{
    return MultiplySize(cell.GetSize(), cell.GetScaling());
}

// Takes out only the cell's own factor, not its ancestors'.
void SetScaledSize(ILayoutCell& cell, const Core::C2DSize& size)
{
    cell.SetSize(DivideSize(size, cell.GetScaling()));
}
} // namespace Orvik::Layout
