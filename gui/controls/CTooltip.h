#pragma once

#include "datamodel/CCaptureText.h"
#include "foundation/core/THolder.h"
#include "gui/controls/CTooltipBase.h"

namespace Orvik::GUI::Widgets
{
// A tooltip that owns a plain text of its own, empty at first.
class CTooltip : public Core::THolder<DataModel::CCaptureText, 0>, public CTooltipBase
{
public:
    explicit CTooltip(int style);

    DataModel::CCaptureText& GetTextObject() { return GetHeld(); }
};
} // namespace Orvik::GUI::Widgets
