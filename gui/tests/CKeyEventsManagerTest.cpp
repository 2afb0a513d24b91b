/*
 * Checks which listeners a key events manager reaches for a key, and how it copes with listeners
 * coming and going. Providers are fetched from the manager by filter, listeners are added to them,
 * and Accept tells whether anyone would hear an event that Notify then delivers. The listeners
 * append to a string or a counter, so the expected values show both who was called and in what
 * order.
 */
#include "gui/CKeyEventsManager.h"
#include "gui/CWin32KeyEvent.h"
#include "gui/CWin32NativeEvent.h"
#include "windowing/core/Messages.h"
#include "windowing/core/VirtualKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Orvik::GUI
{
namespace
{
// Runs a function for each event, so that a test can write its listener as a lambda over its local
// variables.
class CKeyListener : public Core::TIArgCommand<const IKeyEvent&>
{
public:
    explicit CKeyListener(std::function<void(const IKeyEvent&)> run) : m_run(std::move(run)) {}
    void Execute(const IKeyEvent& event) override { m_run(event); }

private:
    std::function<void(const IKeyEvent&)> m_run;
};

class CKeyFilter : public IKeyEventFilter
{
public:
    explicit CKeyFilter(Keys::EVirtualKey key) : m_key(key) {}
    bool Accept(const IKeyEvent& event) override { return event.GetKey() == m_key; }

private:
    Keys::EVirtualKey m_key;
};

// Bundles a key-down message with the key event built from it. The native member must be declared
// first, because members are constructed in that order and the event is constructed from it.
struct KeyMessage
{
    explicit KeyMessage(wl::WPARAM virtualKey) : native(nullptr, wl::WM_KEYDOWN, virtualKey, 1), event(native)
    {
    }
    CWin32NativeEvent native;
    CWin32KeyEvent event;
};

TEST(KeyEventsManager, FiltersChooseWhichProvidersHearAKey)
{
    CKeyEventsManager manager;
    KeyMessage enter(wl::VK_RETURN);
    KeyMessage escape(wl::VK_ESCAPE);
    EXPECT_FALSE(manager.Accept(enter.event)) << "no entries";
    manager.Notify(enter.event);

    CKeyFilter enterOnly(Keys::kEnter);
    std::string heard;
    CKeyListener all([&](const IKeyEvent& event) { heard += "all" + std::to_string(event.GetKey()) + " "; });
    CKeyListener filtered([&](const IKeyEvent& event)
                          { heard += "enter" + std::to_string(event.GetKey()) + " "; });
    // The same filter must lead to the same provider; otherwise listeners added through separate
    // calls would be scattered.
    EXPECT_EQ(&manager.GetKeyEvent(&enterOnly), &manager.GetKeyEvent(&enterOnly));
    EXPECT_FALSE(manager.Accept(enter.event)) << "an entry without listeners counts for nothing";
    manager.GetKeyEvent(&enterOnly).AddListener(&filtered);
    EXPECT_TRUE(manager.Accept(enter.event));
    EXPECT_FALSE(manager.Accept(escape.event));
    manager.GetKeyEvent(nullptr).AddListener(&all);
    EXPECT_TRUE(manager.Accept(escape.event));

    manager.Notify(enter.event);
    manager.Notify(escape.event);
    // The unfiltered listener is heard first although it was added last. The digits are
    // EVirtualKey values, 1 for Enter and 4 for Escape, and Escape does not pass the filter.
    EXPECT_EQ(heard, "all1 enter1 all4 ");
}

TEST(KeyEventsManager, AProviderThatLostItsListenersIsDroppedAndMadeAnew)
{
    CKeyEventsManager manager;
    KeyMessage enter(wl::VK_RETURN);
    int heard = 0;
    // Held as a pointer to the base class because RemoveListener resets the caller's pointer,
    // which the test checks below.
    Core::TIArgCommand<const IKeyEvent&>* listener = new CKeyListener([&](const IKeyEvent&) { ++heard; });
    auto& first = manager.GetKeyEvent(nullptr);
    first.AddListener(listener);
    // Added twice on purpose: each removal takes away one entry, so the first of them must leave
    // the provider in use.
    first.AddListener(listener);
    first.RemoveListener(listener, false);
    EXPECT_TRUE(manager.Accept(enter.event)) << "one entry of the listener is left";
    first.RemoveListener(listener, true);
    EXPECT_EQ(listener, nullptr);
    EXPECT_FALSE(manager.Accept(enter.event));
    CKeyListener again([&](const IKeyEvent&) { heard += 10; });
    // Asks the manager again and no longer uses the earlier reference, since the provider behind
    // it may have been dropped. A total of 10 shows that only the new listener ran.
    manager.GetKeyEvent(nullptr).AddListener(&again);
    manager.Notify(enter.event);
    EXPECT_EQ(heard, 10);
}

TEST(KeyEventsManager, ListenersMayRemoveThemselvesAndAddFiltersWhileNotified)
{
    CKeyEventsManager manager;
    KeyMessage enter(wl::VK_RETURN);
    CKeyFilter enterOnly(Keys::kEnter);
    std::string heard;
    CKeyListener late([&](const IKeyEvent&) { heard += "late "; });
    // Declared before it is assigned so that the lambda can capture the variable and read the
    // listener's address when it runs.
    Core::TIArgCommand<const IKeyEvent&>* once = nullptr;
    once = new CKeyListener(
        [&](const IKeyEvent&)
        {
            heard += "once ";
            manager.GetKeyEvent(&enterOnly).AddListener(&late);
            // The last statement of the lambda, so that it touches none of its captures once its
            // own listener has been given up.
            manager.GetKeyEvent(nullptr).RemoveListener(once, true);
        });
    manager.GetKeyEvent(nullptr).AddListener(once);
    manager.Notify(enter.event);
    EXPECT_EQ(once, nullptr);
    manager.Notify(enter.event);
    // The listener added during the first notification does not hear that one. The second reaches
    // it alone, as the first listener has removed itself.
    EXPECT_EQ(heard, "once late ");
}
} // namespace
} // namespace Orvik::GUI
