#pragma once

#include "skin/widgets/controls/CParamTextControl.h"

#include "foundation/core/THolder.h"
#include "gui/controls/CTextEditBoxBase.h"

namespace Orvik::DataModel::GUIWidgets
{
// A native edit box on a parameter as text: the typed text is parsed by the
// parameter on Enter or focus loss, and the box then shows the parameter's
// formatted value (clamped, or unchanged for text it cannot read).
class CGUISysParamTextEditBox : public Core::THolder<Controls::CParamTextControl, 0>,
                                public GUI::Widgets::CTextEditBoxBase
{
public:
    explicit CGUISysParamTextEditBox(Controls::CParamTextControl::EditableParam* param);

    Controls::CParamTextControl& GetBinding() { return m_held; }
};
} // namespace Orvik::DataModel::GUIWidgets
