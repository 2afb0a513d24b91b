/*
 * Builds the parameter binding before the edit box base that points to it, and keeps typing alone
 * from writing.
 */
#include "skin/widgets/CGUISysParamTextEditBox.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUISysParamTextEditBox::CGUISysParamTextEditBox(Controls::CParamTextControl::EditableParam* param)
    : THolder(std::in_place, param), CTextEditBoxBase(&m_held)
{
    SetChangeOnType(false);
}
} // namespace Orvik::DataModel::GUIWidgets
