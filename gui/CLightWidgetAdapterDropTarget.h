#pragma once

#include "foundation/core/C2DPoint.h"
#include "gui/dragdrop/IDragDropTarget.h"

#include <map>
#include <memory>
#include <string>

namespace Orvik::GUI
{
class ILightWidget;

// The one drop target that a light-widget tree registers on its host: it
// offers the data types its widgets registered and passes every call to
// the light widget's drop target under the pointer, entering and leaving
// them as the pointer moves. A call during which its last widget leaves
// (or its whole tree goes) keeps it alive until the call returns.
class CLightWidgetAdapterDropTarget : public virtual IDragDropTarget,
                                      public std::enable_shared_from_this<CLightWidgetAdapterDropTarget>
{
public:
    explicit CLightWidgetAdapterDropTarget(ILightWidget& root) : m_root(root) {}

    bool IsDropTargetAt(const Core::C2DPoint& point) override;
    Containers::IConstValueIterator<const char*>* CreateFormatsIterator() override;
    int DragEnter(System::IClipboard* data, const IMouseEvent& event, int allowed) override;
    int DragOver(System::IClipboard* data, const IMouseEvent& event, int allowed) override;
    void DragLeave() override;
    int QueryDrop(System::IClipboard* data, const IMouseEvent& event, int allowed) override;
    int Drop(System::IClipboard* data, const IMouseEvent& event, int allowed) override;

    // One reference more or less of the type; a null type does nothing.
    void RegisterType(const char* type, bool add);
    // The widget left the tree: no call reaches it any more.
    void Forget(const ILightWidget* widget);

private:
    struct CPair
    {
        ILightWidget* widget = nullptr;
        IDragDropTarget* target = nullptr;
        bool operator==(const CPair& other) const = default;
        bool IsComplete() const { return widget != nullptr && target != nullptr; }
    };

    void Refresh(const Core::C2DPoint& point);
    void Search(const Core::C2DPoint& point);
    // Leaves the current pair and enters the cached one; gives the enter's
    // answer, 0 when nothing was entered.
    int Retarget(System::IClipboard* data, const IMouseEvent& event, int allowed);
    void EndDrag();

    std::map<std::string, int> m_types;
    ILightWidget& m_root;
    CPair m_current;
    bool m_inDrag = false;
    CPair m_cached;
    Core::C2DPoint m_cachedPoint;
};
} // namespace Orvik::GUI
