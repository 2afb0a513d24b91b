/*
 * Wraps the layout classes in the few steps that the settings pages and the dialog repeat. A
 * caller makes groups and cells, nests them with AddAligned, and for a scrolled page ends with
 * FinishPage on the root. The cells come from plain new, so one that is never added to a group
 * remains the caller's to delete.
 */
#include "plugin/gui/settings/PaneLayout.h"

#include "graphics/CColorDrawer.h"
#include "gui/CGraphicsLightWidget.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/WindowText.h"
#include "gui/controls/CScrollablePane.h"
#include "gui/layout/CLayoutOptions.h"
#include "gui/layout/CLightWidgetLayoutCell.h"
#include "gui/layout/CWidgetLayoutCell.h"

namespace Orvik::Audio::Plugin
{
namespace
{
// The window colour of GUI::GetSystemColor.
constexpr int kWindowColor = 3;
} // namespace

Layout::CGroupLayoutCell* MakeGroup(Layout::ELayoutType orientation, int hMargin, int vMargin, int spacing)
{
    auto* group = new Layout::CGroupLayoutCell(0, 0, hMargin, vMargin, spacing, orientation);
    group->SetAutoSize(true);
    return group;
}

Layout::ILayoutCell* MakeCell(GUI::IWidget& widget)
{
    return new GUI::CWidgetLayoutCell(&widget, 0, 0, 0, Layout::kLayoutRow);
}

Layout::ILayoutCell* MakeCell(GUI::ILightWidget& widget)
{
    return new GUI::CLightWidgetLayoutCell(&widget, 0, 0, 0, Layout::kLayoutRow);
}

void AddAligned(Layout::IGroupLayoutCell& group, Layout::ILayoutCell* cell, Core::Align::EHAlign hAlign,
                Core::Align::EVAlign vAlign)
{
    Layout::CLayoutOptions options;
    options.SetHAlign(hAlign);
    options.SetVAlign(vAlign);
    group.AddCell(cell, options, 1);
}

GUI::CLightWidgetAdapter* MakePageContent()
{
    auto* background = new GUI::LightWidgets::CGraphicsLightWidget(
        new Graphics::CColorDrawer(GUI::GetSystemColor(kWindowColor), true), true);
    return new GUI::CLightWidgetAdapter(background, true);
}

void FinishPage(Layout::ILayoutCell& root, GUI::CLightWidgetAdapter& content,
                GUI::Widgets::CScrollablePane& pane)
{
    // The order matters: the root has a usable size only after its layout, the content takes that
    // size, and the scroll ranges are updated last, once the pane has its content.
    root.LayoutAt({0.0, 0.0});
    content.SetSize(root.GetSize());
    pane.SetContent(&content, false);
    pane.UpdateScrollRanges();
}
} // namespace Orvik::Audio::Plugin
