#pragma once

#include "foundation/core/TIReturnCommand.h"
#include "gui/IChildCreate.h"
#include "gui/ILightWidget.h"
#include "gui/IWidget.h"
#include "gui/IWindow.h"

#include <type_traits>

namespace Orvik::AppEngine
{
// Creates a widget's native window in its parent once the skin opens, just
// above the widget that preceded it (at the back without one).
template <class P> class TOpenWidgetCommand : public Core::TIReturnCommand<bool>
{
public:
    TOpenWidgetCommand(GUI::IWidget* widget, P* parent, GUI::IWidget* previous)
        : m_widget(widget), m_parent(parent), m_previous(previous)
    {
    }

    bool Execute() override
    {
        auto* creatable = dynamic_cast<GUI::IChildCreate*>(m_widget);
        if (creatable == nullptr || !Create(*creatable))
            return false;
        if (m_previous != nullptr)
            m_widget->PlaceAbove(m_previous);
        else
            m_widget->SendToBack();
        return true;
    }

private:
    bool Create(GUI::IChildCreate& creatable)
    {
        if constexpr (std::is_same_v<P, GUI::ILightWidget>)
            return creatable.CreateInLightWidget(m_parent);
        else if constexpr (std::is_same_v<P, GUI::IWidget>)
            return creatable.CreateInWidget(m_parent);
        else
            return creatable.CreateInWindow(m_parent);
    }

    GUI::IWidget* m_widget;
    P* m_parent;
    GUI::IWidget* m_previous;
};
} // namespace Orvik::AppEngine
