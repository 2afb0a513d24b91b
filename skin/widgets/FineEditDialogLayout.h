#pragma once

#include "foundation/core/C2DPoint.h"
#include "windowing/core/Types.h"

namespace Orvik::GUI
{
class CWindow;
class IWindow;
class IWidget;
namespace Widgets
{
class CTextEditBoxBase;
}
} // namespace Orvik::GUI

namespace Orvik::DataModel::GUIWidgets
{
// The edit box of the fine-edit dialogs.
inline constexpr int kFineEditWidth = 110;
inline constexpr int kFineEditHeight = 23;

// The fine-edit dialogs' content: the edit box created in the window's
// content widget, its whole text selected, centred without margins, the
// window sized to it. False when the window has no content widget.
bool LayOutFineEditBox(GUI::IWindow& window, GUI::Widgets::CTextEditBoxBase& box);

// Creates the dialog's native window hidden under the owner, places its
// top-left corner at the screen point, keeps it above and shows it.
void ShowFineEditDialog(GUI::CWindow& dialog, wl::HWND owner, const Core::C2DPoint& screen);
} // namespace Orvik::DataModel::GUIWidgets
