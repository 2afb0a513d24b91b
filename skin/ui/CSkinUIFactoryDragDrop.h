#pragma once

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::GUI
{
class IWidgetBase;
}

namespace Orvik::AppEngine
{
class CModelDragSourceCapture;
class CModelDropTargetCapture;
class CSkinUIElementsHandler;

// The drag source and drop target a widget element asks for; either may be
// null. The skin model owns them.
struct CWidgetDragDrop
{
    CModelDragSourceCapture* source = nullptr;
    CModelDropTargetCapture* target = nullptr;
};

// A drag source for a non-empty "drag_source_ids" ("drag_operations" gives
// its operations, the light widget's own drawing its image), a drop target
// whenever "drop_target_ids" is present; each seen by the skin while in use
// and bound to its objects when the skin's objects are linked.
CWidgetDragDrop CreateWidgetDragDrop(CSkinUIElementsHandler& handler, GUI::IWidgetBase& widget,
                                     const Containers::IConstNamedAttributes& attributes);
} // namespace Orvik::AppEngine
