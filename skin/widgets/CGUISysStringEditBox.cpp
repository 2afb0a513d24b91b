/*
 * Builds the string binding before the edit box base that points to it, and turns on change on
 * type.
 */
#include "skin/widgets/CGUISysStringEditBox.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUISysStringEditBox::CGUISysStringEditBox(Controls::IStringCapture* string)
    : THolder(std::in_place, string), CTextEditBoxBase(&m_held)
{
    SetChangeOnType(true);
}
} // namespace Orvik::DataModel::GUIWidgets
