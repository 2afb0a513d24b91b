/*
 * Checks the order in which a tab widget creates, shows and hides its pages, and who deletes them.
 * The pages write their events to a shared log, while a spy counts messages sent to the native tab
 * control or the top-level window. A page gets its window when it is first selected, whether its
 * tab was added before or after the widget's own window existed.
 */
#include "graphics/CDIBBitmap.h"
#include "gui/controls/CTabWidget.h"
#include "gui/controls/tests/ControlsTestFixture.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Messages.h"

#include <memory>

namespace Orvik::GUI::Widgets
{
namespace
{
using Testing::CPlainWidget;
using CTabs = CTabWidget;

class TabWidget : public Testing::ControlsTest
{
protected:
    void Create(CTabs& tabs)
    {
        tabs.SetPosition({10, 10});
        tabs.SetSize({300, 200});
        ASSERT_TRUE(tabs.CreateInWidget(m_host));
        wl::headless::Pump();
    }

    static void Arrow(CTabs& tabs, wl::UINT key)
    {
        // Key presses go to the focused window, so the tab control needs the focus first.
        wl::SetFocus(tabs.GetNativeHandle());
        Press(key);
    }

    std::vector<std::string> log;
};

TEST_F(TabWidget, ATabChangeHidesTheOldPageBeforeTheNewOneIsCreated)
{
    CTabs tabs;
    Create(tabs);
    CPlainWidget general("general", &log);
    CPlainWidget input("input", &log);
    tabs.AddTab(&general, "General", 0, nullptr);
    tabs.AddTab(&input, "Control Input", 0, nullptr);
    // The first tab becomes the selected one and its page is created at once; the second page is
    // merely told to hide and has no window yet.
    EXPECT_EQ(log, (std::vector<std::string>{"create:general", "hide:input"}));
    EXPECT_TRUE(general.IsCreated());
    EXPECT_FALSE(input.IsCreated());

    log.clear();
    Arrow(tabs, wl::VK_RIGHT);
    EXPECT_EQ(log, (std::vector<std::string>{"hide:general", "create:input", "show:input"}));
    EXPECT_EQ(tabs.GetSelectedIndex(), 1);

    log.clear();
    wl::headless::SpyRecorder spy;
    tabs.SetSelectedIndex(0);
    // The general page kept its window while hidden, so coming back shows it without a second
    // create.
    EXPECT_EQ(log, (std::vector<std::string>{"hide:input", "show:general"}));
    EXPECT_EQ(spy.Count("top", wl::WM_NOTIFY), 0) << "a change from code is silent";
}

TEST_F(TabWidget, TabsAddedBeforeTheWindowReachTheControlInOrder)
{
    CTabs tabs;
    CPlainWidget general("general", &log);
    CPlainWidget input("input", &log);
    CPlainWidget output("output", &log);
    tabs.AddTab(&general, "General", 0, nullptr);
    tabs.AddTab(&input, "Control Input", 0, nullptr);
    tabs.AddTab(&output, "Control Output", 0, nullptr);
    tabs.SetSelectedIndex(2);
    // Drops what was logged while adding and selecting, so the log below holds just what Create
    // causes: the selected page is created, and the other two wait for their turn.
    log.clear();
    wl::headless::SpyRecorder spy;
    Create(tabs);
    EXPECT_EQ(spy.Count("SysTabControl32", wl::TCM_INSERTITEMW), 3);
    EXPECT_EQ(tabs.GetSelectedIndex(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"create:output", "show:output"}));

    log.clear();
    Arrow(tabs, wl::VK_LEFT);
    EXPECT_EQ(log, (std::vector<std::string>{"hide:output", "create:input", "show:input"}));
    Arrow(tabs, wl::VK_LEFT);
    EXPECT_EQ(tabs.GetSelectedIndex(), 0);
}

TEST_F(TabWidget, TabImagesGoToTheWidgetsListWhichTheControlDoesNotShow)
{
    CTabs tabs;
    Create(tabs);
    Graphics::CDIBBitmap image({16, 16}, 24);
    CPlainWidget general("general", &log);
    CPlainWidget input("input", &log);
    wl::headless::SpyRecorder spy;
    tabs.AddTab(&general, "General", 0, &image);
    tabs.AddTab(&input, "Control Input", 0, &image);
    EXPECT_EQ(spy.Count("SysTabControl32", wl::TCM_INSERTITEMW), 2);
    // The images are passed with the tabs, but no image list is ever set on the native control.
    EXPECT_EQ(spy.Count("SysTabControl32", wl::TCM_SETIMAGELIST), 0);
    tabs.RemoveAllTabs();
    tabs.AddTab(&input, "Control Input", 0, &image);
    EXPECT_EQ(tabs.GetSelectedIndex(), 0);
}

TEST_F(TabWidget, RemovingAllTabsDeletesTheOwnedPagesOnly)
{
    CTabs tabs;
    Create(tabs);
    bool ownedGone = false;
    class CTrackedPage : public CPlainWidget
    {
    public:
        explicit CTrackedPage(bool& gone) : CPlainWidget("owned", nullptr), m_gone(gone) {}
        ~CTrackedPage() override { m_gone = true; }

    private:
        bool& m_gone;
    };
    CPlainWidget kept("kept", &log);
    tabs.AddTab(&kept, "Kept", 0, nullptr);
    // The 1 hands the page over to the widget, while the 0 above leaves it with the test.
    tabs.AddTab(new CTrackedPage(ownedGone), "Owned", 1, nullptr);
    // Selects the owned page first, so that it is deleted while it is the current one.
    tabs.SetSelectedIndex(1);
    tabs.RemoveAllTabs();
    EXPECT_TRUE(ownedGone);
    EXPECT_TRUE(kept.IsCreated());
    EXPECT_EQ(tabs.GetSelectedIndex(), -1) << "the control has no tabs left";
}
} // namespace
} // namespace Orvik::GUI::Widgets
