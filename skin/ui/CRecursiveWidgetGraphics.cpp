#include "skin/ui/CRecursiveWidgetGraphics.h"

#include "graphics/DrawSurfaceHelpers.h"
#include "gui/ILightWidget.h"

namespace Orvik::AppEngine
{
void CRecursiveWidgetGraphics::Draw(Graphics::IDrawSurface& surface)
{
    m_widget.GetRecursiveGraphics().Draw(surface);
}

bool CRecursiveWidgetGraphics::IsOpaque(const Core::C2DPoint& point) const
{
    return m_widget.GetConstRecursiveGraphics().IsOpaque(point);
}

bool CRecursiveWidgetGraphics::SetOpacity(double)
{
    // The widget's drawer stores an opacity it is given as the widget's
    // own, which would stay after the drag and compound with every drag:
    // the caller applies the drag opacity over the widget as drawn.
    return false;
}

Core::C2DSize CRecursiveWidgetGraphics::GetSize() const
{
    return m_widget.GetSize();
}

Core::IEventProvider& CRecursiveWidgetGraphics::GetSizeChangedEvent()
{
    return m_widget.GetSizeChangedEvent();
}

void CRecursiveWidgetGraphics::SetSize(const Core::C2DSize& size)
{
    m_widget.SetSize(size);
}

bool CRecursiveWidgetGraphics::IsTransparent() const
{
    return m_widget.IsTransparent();
}

void CRecursiveWidgetGraphics::ExcludeFromClip(Graphics::IDrawSurface& surface, const Core::C2DPoint& offset,
                                               const Core::C2DRectangle& clip)
{
    if (IsTransparent())
        return;
    Core::C2DRectangle area;
    area.Intersect(Core::C2DRectangle(offset, GetSize()), clip);
    if (area.width > 0 && area.height > 0)
        Graphics::ExcludeRectFromClip(surface, area);
}
} // namespace Orvik::AppEngine
