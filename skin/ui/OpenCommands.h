#pragma once

#include "foundation/core/TIReturnCommand.h"
#include "gui/IChildCreate.h"
#include "gui/ICreatableWindow.h"
#include "gui/ILightWidget.h"
#include "gui/IWidget.h"
#include "gui/IWindow.h"

#include <type_traits>

namespace Orvik::AppEngine
{
// Creates the object's native window in a parent of either kind.
template <class P> bool CreateIn(GUI::IChildCreate& creatable, P* parent)
{
    if constexpr (std::is_same_v<P, GUI::ILightWidget>)
        return creatable.CreateInLightWidget(parent);
    else if constexpr (std::is_same_v<P, GUI::IWidget>)
        return creatable.CreateInWidget(parent);
    else
        return creatable.CreateInWindow(parent);
}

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
        if (creatable == nullptr || !CreateIn(*creatable, m_parent))
            return false;
        if (m_previous != nullptr)
            m_widget->PlaceAbove(m_previous);
        else
            m_widget->SendToBack();
        return true;
    }

private:
    GUI::IWidget* m_widget;
    P* m_parent;
    GUI::IWidget* m_previous;
};

// Creates a window of the skin once the skin opens, owned by the window of
// its parent; it stays hidden until shown.
template <class P> class TOpenWindowCommand : public Core::TIReturnCommand<bool>
{
public:
    TOpenWindowCommand(GUI::ICreatableWindow* window, P* parent) : m_window(window), m_parent(parent) {}

    bool Execute() override { return CreateIn(*m_window, m_parent); }

private:
    GUI::ICreatableWindow* m_window;
    P* m_parent;
};
} // namespace Orvik::AppEngine
