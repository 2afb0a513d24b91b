#include "gui/layout/LayoutMath.h"

#include "gui/layout/ILayoutCell.h"

namespace Orvik::Layout
{
int RoundLayout(double value)
{
    return static_cast<int>(value >= 0.0 ? value + 0.5 : value - 0.5);
}

Core::C2DSize MultiplySize(const Core::C2DSize& size, double scaling)
{
    return Core::C2DSize(RoundLayout(size.width * scaling), RoundLayout(size.height * scaling));
}

Core::C2DSize DivideSize(const Core::C2DSize& size, double scaling)
{
    if (!(scaling > 0.0))
    {
        return Core::C2DSize(0, 0);
    }
    return MultiplySize(size, 1.0 / scaling);
}

Core::C2DSize GetScaledSize(const ILayoutCell& cell)
{
    return MultiplySize(cell.GetSize(), cell.GetScaling());
}

void SetScaledSize(ILayoutCell& cell, const Core::C2DSize& size)
{
    cell.SetSize(DivideSize(size, cell.GetScaling()));
}
} // namespace Orvik::Layout
