#pragma once

#include "gui/layout/CGroupLayoutCell.h"

namespace Orvik::Layout::Testing
{
// A leaf of a fixed base size that counts its arrangements and keeps the
// last origin it was given.
class CTestCell : public CGroupLayoutCell
{
public:
    CTestCell(int width, int height) : CGroupLayoutCell(width, height, 0, 0, 0, kLayoutRow)
    {
        SetAutoSize(false);
    }

    void Arrange(const Core::C2DDoublePoint& origin, const Core::C2DPoint& position) override
    {
        ++arranged;
        lastOrigin = origin;
        CGroupLayoutCell::Arrange(origin, position);
    }

    int arranged = 0;
    Core::C2DDoublePoint lastOrigin;
};

inline CLayoutOptions Flex(float flex)
{
    CLayoutOptions options;
    options.SetFlex(flex);
    return options;
}
} // namespace Orvik::Layout::Testing
