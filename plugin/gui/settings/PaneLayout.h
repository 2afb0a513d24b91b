#pragma once

#include "foundation/core/Align.h"
#include "gui/layout/CGroupLayoutCell.h"

namespace Orvik::GUI
{
class ILightWidget;
class IWidget;
class CLightWidgetAdapter;
namespace Widgets
{
class CScrollablePane;
}
} // namespace Orvik::GUI

namespace Orvik::Audio::Plugin
{
// Layout steps shared by the settings pages. Cells added to a group are
// owned by it.
Layout::CGroupLayoutCell* MakeGroup(Layout::ELayoutType orientation, int hMargin, int vMargin, int spacing);
Layout::ILayoutCell* MakeCell(GUI::IWidget& widget);
Layout::ILayoutCell* MakeCell(GUI::ILightWidget& widget);
void AddAligned(Layout::IGroupLayoutCell& group, Layout::ILayoutCell* cell,
                Core::Align::EHAlign hAlign = Core::Align::kLeft,
                Core::Align::EVAlign vAlign = Core::Align::kTop);
// The page's surface: the system window colour under light widgets.
GUI::CLightWidgetAdapter* MakePageContent();
// Lays the root out, sizes the content to it and makes it the scrolled
// content of the pane.
void FinishPage(Layout::ILayoutCell& root, GUI::CLightWidgetAdapter& content,
                GUI::Widgets::CScrollablePane& pane);
} // namespace Orvik::Audio::Plugin
