#pragma once

#include "skin/widgets/CScratchPadMouseControl.h"

namespace Orvik::DataModel::GUIWidgets
{
// The scratch pad's pointer input, except that a left press first jumps x
// and y to the pressed place (x from the left, y from the bottom of the
// widget), so that the values under the pointer follow it.
class CParamPadMouseTarget : public CScratchPadMouseControl
{
public:
    using CScratchPadMouseControl::CScratchPadMouseControl;

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
};
} // namespace Orvik::DataModel::GUIWidgets
