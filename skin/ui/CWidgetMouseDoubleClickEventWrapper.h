/*
 * Passes a widget's double clicks on as a notification without arguments, for listeners that need
 * no mouse details.
 */
#pragma once

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TArgCommand.h"
#include "gui/IMouseEvent.h"

namespace Orvik::GUI
{
class IWidgetBase;
}

namespace Orvik::AppEngine
{
// An event per double click on a widget.
class CWidgetMouseDoubleClickEventWrapper
{
public:
    explicit CWidgetMouseDoubleClickEventWrapper(GUI::IWidgetBase* widget);
    // Copying is barred because the widget holds the address of a listener bound to this very
    // object.
    CWidgetMouseDoubleClickEventWrapper(const CWidgetMouseDoubleClickEventWrapper&) = delete;
    CWidgetMouseDoubleClickEventWrapper& operator=(const CWidgetMouseDoubleClickEventWrapper&) = delete;
    ~CWidgetMouseDoubleClickEventWrapper();

    Core::CEventProvider& GetDoubleClickEvent() { return m_doubleClicked; }

private:
    void OnDoubleClick(const GUI::IMouseEvent&) { m_doubleClicked.Notify(); }

    Core::CEventProvider m_doubleClicked;
    Core::TArgCommand<CWidgetMouseDoubleClickEventWrapper, const GUI::IMouseEvent&> m_listener;
    // Not owned, but needed until the destructor has disconnected.
    GUI::IWidgetBase* m_widget;
};
} // namespace Orvik::AppEngine
