/*
 * Finds the widget at a point by walking a light-widget tree depth first and handing each
 * candidate to a test that the public function supplies. Search goes down through VisitChildrenAt,
 * moving the point into each child's coordinates, and asks the widget itself only after its
 * children gave nothing, so the deepest, topmost match wins. A default-constructed Result means
 * "nothing found" throughout: it keeps the search going, while any other value ends it at every
 * level. MakeTranslatedMouseEvent stands apart and shifts a mouse event into a widget's
 * coordinates.
 */
#include "gui/LightWidgetSearch.h"

#include "foundation/containers/I2WaysIterator.h"
#include "foundation/graphics/I2DGraphics.h"
#include "gui/CLightWidget.h"
#include "gui/CLightWidgetPositionIndex.h"
#include "gui/ILightWidget.h"

#include <memory>

namespace Orvik::GUI
{
namespace
{
// Offers visit the children of the widget whose rectangles may hold the point,
// topmost first, until it returns true: through their index when they have
// one, else every child.
template <class Visit>
void VisitChildrenAt(ILightWidget& widget, const Core::C2DPoint& point, const Visit& visit)
{
    // Only a CLightWidget can have a position index; other implementations of the interface go
    // straight to the iterator below.
    if (auto* const light = dynamic_cast<CLightWidget*>(&widget))
    {
        const std::shared_ptr<CLightWidgetChildren>& children = light->GetChildren();
        if (const std::shared_ptr<const CLightWidgetPositionIndex> index = children->GetPositionIndex())
        {
            const CLightWidgetChildren::CWalk walk(children);
            // False from the callback means "go on with the next entry", so an entry the walk
            // turns down is passed over without ending the visit.
            index->Visit(point, [&](const CLightWidgetChildren::CEntry& entry)
                         { return walk.Visits(entry) && visit(*entry.child->Get()); });
            return;
        }
    }
    // The iterator is owned here and freed on return. The last child is the topmost one, hence the
    // backward walk, which stops at the first child for which visit returns true.
    const std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> children(widget.CreateChildIterator());
    for (children->GoToLast(); !children->IsDone() && !visit(*children->GetValue()); children->Previous())
    {
    }
}

// Test gives the result for the widget itself, or an empty one.
template <class Result, class Test>
Result Search(ILightWidget& widget, const Core::C2DPoint& point, const Test& test)
{
    // A hidden widget ends its whole branch: neither its children nor its own test are reached.
    if (!widget.IsShown())
    {
        return Result();
    }
    Result found = Result();
    VisitChildrenAt(widget, point,
                    [&](ILightWidget& child)
                    {
                        // The rectangle first: whether a child is shown asks its
                        // ancestors and the host window, which only the children
                        // at the point need.
                        const Core::C2DPoint position = child.GetPosition();
                        const Core::C2DSize size = child.GetGraphics().GetSize();
                        // All four comparisons are strict: a child at x 10 with width 20 is
                        // entered only for x above 10 and below 30. The index may offer children
                        // that do not hold the point, so this check is needed on both paths.
                        if (point.x > position.x && point.x < position.x + size.width &&
                            point.y > position.y && point.y < position.y + size.height && child.IsShown())
                        {
                            // The child's search expects its own coordinates: x 15 in the parent
                            // becomes x 5 in a child placed at x 10.
                            found = Search<Result>(child, {point.x - position.x, point.y - position.y}, test);
                        }
                        // A child that holds the point but yields nothing returns false here, so
                        // the siblings beneath it get their turn.
                        return found != Result();
                    });
    if (found != Result())
    {
        return found;
    }
    // Being disabled rules out only the widget itself, since its children were searched above. The
    // point is not compared with the starting widget's rectangle here; that is left to the test.
    return widget.IsEnabled() ? test(widget, point) : Result();
}
} // namespace

ILightWidget* FindMouseWidget(ILightWidget& widget, const Core::C2DPoint& point)
{
    return Search<ILightWidget*>(widget, point,
                                 [](ILightWidget& candidate, const Core::C2DPoint& at) -> ILightWidget* {
                                     // A widget that takes no mouse input or fails its hit test
                                     // gives null, which lets the point fall through to siblings
                                     // beneath and then to the parent.
                                     return candidate.IsMouseSensitive() && candidate.HitTest(at) ? &candidate
                                                                                                  : nullptr;
                                 });
}

ILightWidget* FindFocusWidget(ILightWidget& widget, const Core::C2DPoint& point)
{
    return Search<ILightWidget*>(widget, point,
                                 [](ILightWidget& candidate, const Core::C2DPoint& at) -> ILightWidget*
                                 {
                                     // Stricter than the mouse search: a widget that is hit but
                                     // refuses focus is passed over, so a parent that accepts
                                     // focus can be found instead.
                                     return candidate.IsMouseSensitive() && candidate.AcceptsFocus() &&
                                                    candidate.HitTest(at)
                                                ? &candidate
                                                : nullptr;
                                 });
}

std::pair<ILightWidget*, IDragDropSource*> FindDragSource(ILightWidget& widget, const Core::C2DPoint& point)
{
    using Pair = std::pair<ILightWidget*, IDragDropSource*>;
    return Search<Pair>(widget, point,
                        [](ILightWidget& candidate, const Core::C2DPoint& at)
                        {
                            // There is no separate hit test: the widget decides for the point by
                            // returning a source or null. Null becomes the empty pair, so the
                            // search continues.
                            IDragDropSource* const source = candidate.GetDragSourceAt(at);
                            return source != nullptr ? Pair(&candidate, source) : Pair();
                        });
}

std::pair<ILightWidget*, IDragDropTarget*> FindDropTarget(ILightWidget& widget, const Core::C2DPoint& point)
{
    using Pair = std::pair<ILightWidget*, IDragDropTarget*>;
    return Search<Pair>(widget, point,
                        [](ILightWidget& candidate, const Core::C2DPoint& at)
                        {
                            // As with drag sources, the widget is returned together with its
                            // target, so either both pointers are set or both are null.
                            IDragDropTarget* const target = candidate.GetDropTargetAt(at);
                            return target != nullptr ? Pair(&candidate, target) : Pair();
                        });
}

Private::CTranslatedMouseEvent MakeTranslatedMouseEvent(ILightWidget& widget, const IMouseEvent& event)
{
    // With the widget at (30, 40) in its parent window the offset is (-30, -40), so an event at
    // (35, 50) reads as (5, 10).
    Core::C2DPoint offset = widget.GetPositionInParentWindow();
    offset.Negate();
    return Private::CTranslatedMouseEvent(offset, event);
}
} // namespace Orvik::GUI
