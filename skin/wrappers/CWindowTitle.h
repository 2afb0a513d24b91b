#pragma once

#include "gui/IWindow.h"

namespace Orvik::AppEngine
{
// The title of a window as a property a string wrapper can read: the
// window's own getter is not const, since it reads the native window.
class CWindowTitle
{
public:
    explicit CWindowTitle(GUI::IWindow& window) : m_window(window) {}
    const char* Get() const { return m_window.GetTitle(); }
    void Set(const char* title) { m_window.SetTitle(title); }

private:
    GUI::IWindow& m_window;
};
} // namespace Orvik::AppEngine
