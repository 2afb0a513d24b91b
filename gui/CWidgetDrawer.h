#pragma once

#include "foundation/core/C2DPoint.h"
#include "foundation/core/TCommand.h"
#include "windowing/core/Types.h"

#include <memory>

namespace Orvik::Graphics
{
class CDIBBitmap;
}

namespace Orvik::GUI
{
class CWidgetBase;

// Paints a widget's window into a device context with the widget's opacity:
// an opaque widget prints itself straight into the context, a translucent one
// through a 32-bit bitmap kept while its size stays the same, then blended.
class CWidgetDrawer
{
public:
    explicit CWidgetDrawer(CWidgetBase& widget);
    CWidgetDrawer(const CWidgetDrawer&) = delete;
    CWidgetDrawer& operator=(const CWidgetDrawer&) = delete;
    virtual ~CWidgetDrawer();

    virtual void Draw(wl::HDC dc);
    // Asks the window: HTERROR, HTTRANSPARENT and HTNOWHERE are misses.
    virtual bool HitTest(const Core::C2DPoint& point);

private:
    void OnOpacityChanged();

    CWidgetBase& m_widget;
    std::unique_ptr<Graphics::CDIBBitmap> m_bitmap;
    Core::TCommand<CWidgetDrawer>* m_opacityListener;
};
} // namespace Orvik::GUI
