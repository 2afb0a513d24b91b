#pragma once

// The test framework first: Xlib defines None as a macro.
#include "skin/widgets/tests/x11/CServerImage.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace OrvikExt::VSTPlugin::Tests
{
using Orvik::DataModel::GUIWidgets::Testing::CServerImage;

// Watches the server, from a connection of its own, for a new top-level
// window (a popup menu or a dialog that the editor runs in a loop of its
// own) and answers it as a user would: takes its image once it has drawn,
// presses the keys given on it and, should it stay, Escape, as on every
// further new window.
class CPopupWatch
{
public:
    explicit CPopupWatch(std::vector<KeySym> keys) : m_display(XOpenDisplay(nullptr)), m_keys(std::move(keys))
    {
        if (m_display != nullptr)
            m_before = TopLevels();
        m_thread = std::thread([this] { Run(); });
    }
    ~CPopupWatch()
    {
        Stop();
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    // Ends the watch; the results below are read after it.
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Seen() const { return m_seen; }
    // The first window's image.
    const CServerImage* Image() const { return m_image.get(); }

private:
    std::vector<Window> TopLevels()
    {
        std::vector<Window> viewable;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count) != 0)
            for (unsigned i = 0; i < count; ++i)
            {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(m_display, children[i], &attributes) != 0 &&
                    attributes.map_state == IsViewable)
                    viewable.push_back(children[i]);
            }
        if (children != nullptr)
            XFree(children);
        return viewable;
    }

    // The window's image once it has drawn: more than one colour, and the
    // same in two looks a moment apart (or the last look, when the window
    // went, the watch ends or the watchdog fires).
    std::unique_ptr<CServerImage> DrawnImage(Window window, std::chrono::steady_clock::time_point end)
    {
        auto image = std::make_unique<CServerImage>(m_display, window);
        while (!image->pixels.empty() && !m_stop && std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            auto next = std::make_unique<CServerImage>(m_display, window);
            const bool drawn = std::adjacent_find(next->pixels.begin(), next->pixels.end(),
                                                  std::not_equal_to<>()) != next->pixels.end();
            const bool settled = drawn && next->pixels == image->pixels;
            image = std::move(next);
            if (settled)
                break;
        }
        return image;
    }

    void Press(Window window, KeySym key)
    {
        for (const int type : {KeyPress, KeyRelease})
        {
            XEvent event{};
            event.xkey.type = type;
            event.xkey.display = m_display;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow(m_display);
            event.xkey.keycode = XKeysymToKeycode(m_display, key);
            event.xkey.same_screen = True;
            XSendEvent(m_display, window, False, NoEventMask, &event);
        }
        XSync(m_display, False);
    }

    void Run()
    {
        // A watchdog far above any machine's pace: the window's own loop
        // holds the test's thread.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (m_display != nullptr && !m_stop && std::chrono::steady_clock::now() < end)
        {
            for (const Window window : TopLevels())
            {
                if (std::find(m_before.begin(), m_before.end(), window) != m_before.end())
                    continue;
                if (!m_seen)
                {
                    m_seen = true;
                    m_image = DrawnImage(window, end);
                    for (const KeySym key : m_keys)
                        Press(window, key);
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    break;
                }
                Press(window, XK_Escape);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    Display* m_display;
    std::vector<KeySym> m_keys;
    std::vector<Window> m_before;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_seen{false};
    std::unique_ptr<CServerImage> m_image;
    std::thread m_thread;
};
} // namespace OrvikExt::VSTPlugin::Tests
