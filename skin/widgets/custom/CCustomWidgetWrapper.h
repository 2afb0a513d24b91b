#pragma once

#include "skin/widgets/custom/CCustomWidgetGraphics.h"
#include "skin/widgets/custom/CCustomWidgetKeyboardHandler.h"
#include "skin/widgets/custom/CCustomWidgetMouseHandler.h"
#include "skin/widgets/custom/IAppGuiNotifier.h"

#include "foundation/core/IDisconnect.h"
#include "gui/CLightWidget.h"

#include <memory>

namespace Orvik::AppEngine
{
class ICustomWidget;

// Shows an application widget (owned) in a skin as an ordinary light
// widget: draws through the widget's graphics on the device context, gives
// it the input first, and lets it ask for redraws and a new size.
class CCustomWidgetWrapper : public GUI::CLightWidget,
                             public virtual IAppGuiNotifier,
                             public virtual Core::IDisconnect
{
public:
    // The widget may be null.
    explicit CCustomWidgetWrapper(ICustomWidget* widget);
    ~CCustomWidgetWrapper() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouse; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_keyboard; }

    using CLightWidget::InvalidateRect;
    void InvalidateRect(int left, int top, int width, int height) override;
    // A size of -1 keeps the current one in that direction.
    void UpdateSize() override;
    void Disconnect() override;

private:
    std::unique_ptr<ICustomWidget> m_widget;
    CCustomWidgetGraphics m_graphics;
    CCustomWidgetMouseHandler m_mouse;
    CCustomWidgetKeyboardHandler m_keyboard;
};
} // namespace Orvik::AppEngine
