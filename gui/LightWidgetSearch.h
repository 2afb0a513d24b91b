#pragma once

#include "foundation/core/C2DPoint.h"
#include "gui/CTranslatedMouseEvent.h"

#include <utility>

namespace Orvik::GUI
{
class IDragDropSource;
class IDragDropTarget;
class ILightWidget;

// Searches of a light-widget tree at a point in the widget's coordinates:
// hidden widgets and their children are skipped, children are searched from
// the topmost down (a point on a child's edge is outside it), and a widget is
// tested itself, enabled and by the search's own test, only when none of its
// children gave a result.
ILightWidget* FindMouseWidget(ILightWidget& widget, const Core::C2DPoint& point);
ILightWidget* FindFocusWidget(ILightWidget& widget, const Core::C2DPoint& point);
std::pair<ILightWidget*, IDragDropSource*> FindDragSource(ILightWidget& widget, const Core::C2DPoint& point);
std::pair<ILightWidget*, IDragDropTarget*> FindDropTarget(ILightWidget& widget, const Core::C2DPoint& point);

// The event with positions relative to the widget's top-left corner.
Private::CTranslatedMouseEvent MakeTranslatedMouseEvent(ILightWidget& widget, const IMouseEvent& event);
} // namespace Orvik::GUI
