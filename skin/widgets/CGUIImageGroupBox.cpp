/*
 * Connects the graphics for the widget's lifetime and turns off its mouse input.
 */
#include "skin/widgets/CGUIImageGroupBox.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIImageGroupBox::CGUIImageGroupBox()
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIImageGroupBox::~CGUIImageGroupBox()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets
