#pragma once

#include "foundation/core/C2DPoint.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TArgCommand.h"

namespace Orvik::GUI
{
class IWidgetBase;
}

namespace Orvik::AppEngine
{
// The last mouse position over a widget, in skin pixels relative to the
// widget and in device pixels on the screen.
class CWidgetMousePositionWrapper
{
public:
    // A negative scale counts as 1.
    CWidgetMousePositionWrapper(GUI::IWidgetBase* widget, double scale);
    CWidgetMousePositionWrapper(const CWidgetMousePositionWrapper&) = delete;
    CWidgetMousePositionWrapper& operator=(const CWidgetMousePositionWrapper&) = delete;
    ~CWidgetMousePositionWrapper();

    double GetX() const { return m_position.x / m_scale; }
    double GetY() const { return m_position.y / m_scale; }
    double GetScreenX() const { return ScreenOrigin().x + m_position.x; }
    double GetScreenY() const { return ScreenOrigin().y + m_position.y; }
    Core::CEventProvider& GetXChangedEvent() { return m_xChanged; }
    Core::CEventProvider& GetYChangedEvent() { return m_yChanged; }

private:
    void OnMove(const Core::C2DPoint& position);
    Core::C2DPoint ScreenOrigin() const;

    Core::CEventProvider m_xChanged;
    Core::CEventProvider m_yChanged;
    double m_scale;
    Core::TArgCommand<CWidgetMousePositionWrapper, const Core::C2DPoint&> m_listener;
    Core::C2DPoint m_position;
    GUI::IWidgetBase* m_widget;
};
} // namespace Orvik::AppEngine
