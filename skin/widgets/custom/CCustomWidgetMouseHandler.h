#pragma once

#include "gui/CMouseTarget.h"

namespace Orvik::AppEngine
{
class ICustomWidget;

// Gives every pointer event to an application widget first; what it does
// not handle goes on to the next target.
class CCustomWidgetMouseHandler : public GUI::CMouseTarget
{
public:
    // The widget (not owned) may be null.
    CCustomWidgetMouseHandler(GUI::IMouseTarget* next, ICustomWidget* widget)
        : CMouseTarget(next), m_widget(widget)
    {
    }

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftClick(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    void OnRightClick(const GUI::IMouseEvent& event) override;
    void OnRightDoubleClick(const GUI::IMouseEvent& event) override;
    void OnMouseEnter(const GUI::IMouseEvent& event) override;
    void OnMouseMove(const GUI::IMouseEvent& event) override;
    void OnMouseHover(const GUI::IMouseEvent& event) override;
    void OnMouseLeave(const GUI::IEvent& event) override;
    bool OnMouseDrag(const GUI::IMouseEvent& event) override;
    void OnMouseWheel(const GUI::IMouseWheelEvent& event) override;

private:
    ICustomWidget* const m_widget;
};
} // namespace Orvik::AppEngine
