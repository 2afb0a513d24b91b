/*
 * Draws through the widget's native window handle, but answers opacity by the hit test of the
 * widget's own drawer.
 */
#include "gui/CRecursiveWidgetDrawer.h"

#include "gui/CWidgetBase.h"
#include "gui/DrawWindowTree.h"

namespace Orvik::GUI
{
void CRecursiveWidgetDrawer::Draw(Graphics::IDrawSurface& surface)
{
    DrawWindowTree(m_widget.GetNativeHandle(), surface);
}

bool CRecursiveWidgetDrawer::IsOpaque(const Core::C2DPoint& point) const
{
    return m_widget.GetDrawer().HitTest(point);
}
} // namespace Orvik::GUI
