#pragma once

#include "gui/dragdrop/IDragDropSource.h"

#include <memory>

namespace Orvik::GUI
{
class ILightWidget;

// The one drag source that a light-widget tree registers on its host: it
// passes each drag to the light widget's drag source under the start point.
// An EndDrag during which its last widget leaves (or its whole tree goes)
// keeps it alive until the call returns.
class CLightWidgetAdapterDragSource : public virtual IDragDropSource,
                                      public std::enable_shared_from_this<CLightWidgetAdapterDragSource>
{
public:
    explicit CLightWidgetAdapterDragSource(ILightWidget& root) : m_root(root) {}

    bool IsDragSourceAt(const Core::C2DPoint& point) override;
    Graphics::I2DGraphics* GetDragImage() override;
    Core::C2DPoint GetDragImageOrigin() override;
    bool HasFormat(const char* format) override;
    int BeginDrag(const Core::C2DPoint& start, const IMouseEvent& event) override;
    bool GiveFeedback(int operation) override;
    void EndDrag(int operation) override;
    Containers::IConstValueIterator<const char*>* CreateFormatsIterator() override;
    bool ProvideData(System::IClipboard* target, const char* format) override;

    // The widget left the tree: a drag of it goes on without it.
    void Forget(const ILightWidget* widget);

private:
    IDragDropSource* m_source = nullptr;
    ILightWidget* m_widget = nullptr;
    ILightWidget& m_root;
};
} // namespace Orvik::GUI
