/*
 * Builds and shows the small dialogs that hold a single edit box: one function fills the content
 * widget, the other creates and places the native window.
 */
#include "skin/widgets/FineEditDialogLayout.h"

#include "gui/CWindow.h"
#include "gui/controls/CTextEditBoxBase.h"
#include "gui/layout/CLayoutOptions.h"
#include "gui/layout/CWidgetLayoutCell.h"

namespace Orvik::DataModel::GUIWidgets
{
bool LayOutFineEditBox(GUI::IWindow& window, GUI::Widgets::CTextEditBoxBase& box)
{
    GUI::IWidget* const content = window.GetContentWidget();
    // Tested before anything is created, so a false return leaves window and box untouched.
    if (content == nullptr)
        return false;
    GUI::CWidgetLayoutCell root(content, 0, 0, 0, Layout::kLayoutStacked);
    root.SetAutoSize(true);
    box.CreateInWidget(content);
    box.SelectAll();
    Layout::CLayoutOptions options;
    options.SetHAlign(Core::Align::kHCenter);
    options.SetVAlign(Core::Align::kVCenter);
    root.AddCell(new GUI::CWidgetLayoutCell(&box, 0, 0, 0, Layout::kLayoutRow), options, 1);
    root.LayoutAt({0.0, 0.0});
    return true;
}

void ShowFineEditDialog(GUI::CWindow& dialog, wl::HWND owner, const Core::C2DPoint& screen)
{
    // Hidden until placed, so it does not first appear at another position.
    dialog.SetVisible(false);
    dialog.CreateNativeWindow(owner);
    dialog.SetPosition(screen);
    dialog.SetTopMost();
    dialog.SetVisible(true);
}
} // namespace Orvik::DataModel::GUIWidgets
