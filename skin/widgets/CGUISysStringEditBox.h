#pragma once

#include "skin/widgets/controls/CStringControl.h"

#include "foundation/core/THolder.h"
#include "gui/controls/CTextEditBoxBase.h"

namespace Orvik::DataModel::GUIWidgets
{
// A native edit box on a model string, through its own string binding; it
// writes the string on every change unless change on type is turned off.
class CGUISysStringEditBox : public Core::THolder<Controls::CStringControl, 0>,
                             public GUI::Widgets::CTextEditBoxBase
{
public:
    explicit CGUISysStringEditBox(Controls::IStringCapture* string);

    Controls::CStringControl& GetBinding() { return m_held; }
};
} // namespace Orvik::DataModel::GUIWidgets
