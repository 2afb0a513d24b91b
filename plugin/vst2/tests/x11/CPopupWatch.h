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
// does what the user does elsewhere first (given the watch's connection),
// presses the keys given on it and, should it stay, Escape, as on every
// further new window.
class CPopupWatch
{
public:
    using Elsewhere = std::function<void(Display*)>;
    explicit CPopupWatch(std::vector<KeySym> keys, Elsewhere elsewhere = {})
        : m_display(XOpenDisplay(nullptr)), m_keys(std::move(keys)), m_elsewhere(std::move(elsewhere))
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
    // Whether the first window went on the keys, before any Escape.
    bool ClosedByKeys() const { return m_closedByKeys; }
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

    // Whether the window is gone by the time given. Only the tree is asked:
    // asking a window that went meanwhile for its attributes is an error.
    bool Gone(Window window, std::chrono::steady_clock::time_point until)
    {
        for (;;)
        {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            bool found = false;
            if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count) != 0)
                found = std::find(children, children + count, window) != children + count;
            if (children != nullptr)
                XFree(children);
            if (!found)
                return true;
            if (m_stop || std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    void AskToClose(Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = m_display;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XSync(m_display, False);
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
                    if (m_elsewhere)
                        m_elsewhere(m_display);
                    for (const KeySym key : m_keys)
                        Press(window, key);
                    // After a move elsewhere the keys are watched for longer
                    // (a watchdog: their answer is what is looked at).
                    m_closedByKeys = Gone(window, std::chrono::steady_clock::now() +
                                                      (m_elsewhere ? std::chrono::milliseconds(10000)
                                                                   : std::chrono::milliseconds(300)));
                    // A window the keys left open after a move elsewhere may
                    // not hear Escape either: it is closed as a window
                    // manager's close button does.
                    if (m_elsewhere && !m_closedByKeys)
                        AskToClose(window);
                    break;
                }
                Press(window, XK_Escape);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    Display* m_display;
    std::vector<KeySym> m_keys;
    Elsewhere m_elsewhere;
    std::vector<Window> m_before;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_seen{false};
    std::atomic<bool> m_closedByKeys{false};
    std::unique_ptr<CServerImage> m_image;
    std::thread m_thread;
};
} // namespace OrvikExt::VSTPlugin::Tests
