/*
 * Gives a widget the drag source and drop target its attributes ask for. Both are made in the same
 * order: the ids attribute decides whether there is one, the new object goes to the model for
 * ownership and to the host as a capture, and a link command is queued to bind it to its objects
 * later. The caller gets plain pointers to both.
 */
#include "skin/ui/CSkinUIFactoryDragDrop.h"

#include "skin/ui/CDragSourcesConnect.h"
#include "skin/ui/CDropTargetsConnect.h"
#include "skin/ui/CModelDragSourceCapture.h"
#include "skin/ui/CModelDropTargetCapture.h"
#include "skin/ui/CSkinUIElementsHandler.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "gui/ILightWidget.h"
#include "gui/dragdrop/DragDropOperation.h"
#include "skin/model/SplitList.h"
#include "skin/parser/skinmodel/AddOwnedObject.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Orvik::AppEngine
{
namespace
{
// "copy", "move" and "link" items, compared whole without letter case.
int ParseDragOperations(const char* text)
{
    int operations = GUI::DragDropOperation::kNone;
    // Each item is a copy, so lowering its case leaves the list alone. Unknown words add nothing:
    // the items "Copy", "link" and "paste" give kCopy | kLink.
    for (std::string item : SplitList(text))
    {
        // Passing the characters as unsigned char matters, since tolower is undefined for other
        // negative values.
        std::transform(item.begin(), item.end(), item.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (item == "copy")
            operations |= GUI::DragDropOperation::kCopy;
        else if (item == "move")
            operations |= GUI::DragDropOperation::kMove;
        else if (item == "link")
            operations |= GUI::DragDropOperation::kLink;
    }
    return operations;
}

CModelDragSourceCapture* CreateDragSource(CSkinUIElementsHandler& handler, GUI::IWidgetBase& widget,
                                          const Containers::IConstNamedAttributes& attributes)
{
    const char* ids = attributes.GetValue("drag_source_ids");
    if (ids == nullptr || *ids == '\0')
        return nullptr;
    auto* source = new CModelDragSourceCapture;
    AddOwnedObject(handler.GetHost().GetModel(), source);
    // Without the attribute the source keeps its own default operations; with one that holds no
    // known word it is set to kNone.
    if (const char* operations = attributes.GetValue("drag_operations"))
        source->SetAllowedOperations(ParseDragOperations(operations));
    // Only a light widget has a drawing to offer, so a source on any other widget gets no drag
    // image. The image is passed by address and belongs to the widget.
    if (auto* light = dynamic_cast<GUI::ILightWidget*>(&widget))
        source->SetDragImage(&light->GetRecursiveGraphics());
    handler.GetHost().AddCapture(*source);
    handler.GetModelFactory().AddLinkCommand(new CDragSourcesConnect(
        ids, attributes.GetValue("drag_applicative_types"), attributes.GetValue("drag_context"), *source,
        handler, widget, !attributes.IsFalse("reset_drag_source_on_move")));
    return source;
}

CModelDropTargetCapture* CreateDropTarget(CSkinUIElementsHandler& handler, GUI::IWidgetBase& widget,
                                          const Containers::IConstNamedAttributes& attributes)
{
    if (attributes.GetValue("drop_target_ids") == nullptr)
        return nullptr;
    auto* target = new CModelDropTargetCapture;
    AddOwnedObject(handler.GetHost().GetModel(), target);
    handler.GetHost().AddCapture(*target);
    // The drop side passes on the whole attribute set, where the drag side picks out its values
    // first.
    handler.GetModelFactory().AddLinkCommand(new CDropTargetsConnect(attributes, *target, handler, widget));
    return target;
}
} // namespace

CWidgetDragDrop CreateWidgetDragDrop(CSkinUIElementsHandler& handler, GUI::IWidgetBase& widget,
                                     const Containers::IConstNamedAttributes& attributes)
{
    CWidgetDragDrop created;
    created.source = CreateDragSource(handler, widget, attributes);
    created.target = CreateDropTarget(handler, widget, attributes);
    return created;
}
} // namespace Orvik::AppEngine
