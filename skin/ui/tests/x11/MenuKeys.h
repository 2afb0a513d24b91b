#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

namespace Orvik::AppEngine::Testing
{
// Sends keys from outside, as a user would, to the next menu that shows: a
// window that bypasses the window manager and was not shown when this
// started. It waits for that however long a busy machine takes, and gives up
// after two minutes (the test then fails).
class CKeysForNextMenu
{
public:
    explicit CKeysForNextMenu(std::string keys) : m_keys(std::move(keys))
    {
        m_display = XOpenDisplay(nullptr);
        if (m_display != nullptr)
            m_shown = Menus();
        m_thread = std::thread([this] { Run(); });
    }
    CKeysForNextMenu(const CKeysForNextMenu&) = delete;
    CKeysForNextMenu& operator=(const CKeysForNextMenu&) = delete;
    ~CKeysForNextMenu()
    {
        m_stop = true;
        m_thread.join();
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }

private:
    std::set<::Window> Menus() const
    {
        std::set<::Window> menus;
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count) == 0)
            return menus;
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(m_display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable && attributes.override_redirect)
                menus.insert(children[i]);
        }
        if (children != nullptr)
            XFree(children);
        return menus;
    }
    void Run()
    {
        if (m_display == nullptr)
            return;
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!m_stop && std::chrono::steady_clock::now() < end)
        {
            for (const ::Window menu : Menus())
            {
                if (m_shown.count(menu) == 0)
                {
                    std::system(("xdotool key " + m_keys + " >/dev/null 2>&1").c_str());
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::string m_keys;
    Display* m_display = nullptr;
    std::set<::Window> m_shown;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace Orvik::AppEngine::Testing
