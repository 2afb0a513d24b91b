#pragma once

#include "foundation/core/TIReturnCommand.h"

namespace Orvik::AppEngine
{
class CCustomWidgetWrapper;
class CSkinUIElementsHandler;
class ICustomWidget;

// Connects a custom widget to the model once the skin's objects are linked;
// during its Connect, "orvikUI.current_widget" names the native widget that
// hosts it.
class CCustomWidgetConnect : public Core::TIReturnCommand<bool>
{
public:
    // The widget is the wrapper's (which owns it).
    CCustomWidgetConnect(CSkinUIElementsHandler& handler, CCustomWidgetWrapper& wrapper,
                         ICustomWidget* widget)
        : m_handler(handler), m_wrapper(wrapper), m_widget(widget)
    {
    }

    bool Execute() override;

private:
    CSkinUIElementsHandler& m_handler;
    CCustomWidgetWrapper& m_wrapper;
    ICustomWidget* m_widget;
};
} // namespace Orvik::AppEngine
