/*
 * Loads skins with a single WINDOW element and checks the native window behind it: when it is
 * created, shown, moved, hidden and destroyed. Tests change the exposed w parameters and read the
 * outcome with window calls, or act on the window and read the parameters back. The handle is
 * looked up through the owner window after the skin is loaded and attached. Where a step may leave
 * messages in the queue, Pump runs before the state is read.
 */
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowTree.h"

#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
// Publishes the parameters the tests read and write through Param.
constexpr const char* kReferences =
    "<EXPOSED_OBJECTS object_ids='w.visible;w.modal;w.opacity;w.title;w.h_position;w.v_position'/>";

// The top-level windows the skin's window owns that hold content.
std::vector<wl::HWND> WindowsWithContentOwnedBy(wl::HWND owner)
{
    std::vector<wl::HWND> owned;
    for (wl::HWND window = wl::GetWindow(owner, wl::GW_HWNDFIRST); window != nullptr;
         window = wl::GetWindow(window, wl::GW_HWNDNEXT))
    {
        // For an owned top-level window GetParent gives the owner. Asking for a child as well
        // leaves out owned windows that hold no content.
        if (window != owner && wl::GetParent(window) == owner &&
            wl::GetWindow(window, wl::GW_CHILD) != nullptr)
            owned.push_back(window);
    }
    return owned;
}

class WindowElementsTest : public SkinWidgetTest
{
protected:
    // The first argument is pasted into the WINDOW tag as further attributes, so it must be valid
    // attribute text in single quotes or empty.
    void Load(const std::string& window,
              const std::string& content = "<WIDGET id='inside' width='5' height='5'/>")
    {
        const std::string skin = std::string("<SKIN>") + kReferences +
                                 "<WINDOW id='w' title='Prefs' width='80' height='40' " + window + ">" +
                                 content + "</WINDOW></SKIN>";
        ASSERT_TRUE(widget->LoadSkin(skin.c_str(), 1.0, false)) << (box.errors.empty() ? "" : box.errors[0]);
        Attach();
    }
    // -1 marks a parameter that was not published; no test here expects a negative value.
    double Value(const char* id) { return Param(id) != nullptr ? Param(id)->GetValue() : -1.0; }
    // Null for no window and also for more than one, so a window left over from an earlier skin
    // makes a non-null check fail.
    wl::HWND Window()
    {
        const std::vector<wl::HWND> owned = WindowsWithContentOwnedBy(top);
        return owned.size() == 1 ? owned[0] : nullptr;
    }
    wl::POINT Position(wl::HWND window)
    {
        wl::RECT rect{};
        wl::GetWindowRect(window, &rect);
        return {rect.left, rect.top};
    }
};

TEST_F(WindowElementsTest, AWindowOpensWithItsFirstShowAndClosingHidesIt)
{
    Load("");
    EXPECT_EQ(Window(), nullptr) << "not shown: not created";
    EXPECT_EQ(Value("w.visible"), 0.0);
    Param("w.visible")->SetValue(1.0);
    wl::headless::Pump();
    const wl::HWND window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(wl::IsWindowVisible(window));
    wl::RECT client{};
    wl::GetClientRect(window, &client);
    // The width and height attributes give the client area, without the frame.
    EXPECT_EQ(client.right - client.left, 80);
    EXPECT_EQ(client.bottom - client.top, 40);

    // Closing hides the window but keeps it alive, and w.visible follows to 0. Showing it again
    // must therefore bring back the same handle, which the last check uses.
    wl::SendMessage(window, wl::WM_CLOSE, 0, 0);
    wl::headless::Pump();
    EXPECT_TRUE(wl::IsWindow(window));
    EXPECT_FALSE(wl::IsWindowVisible(window));
    EXPECT_EQ(Value("w.visible"), 0.0);
    Param("w.visible")->SetValue(1.0);
    wl::headless::Pump();
    EXPECT_TRUE(wl::IsWindowVisible(window));
}

// A modal window stays hidden at load even with visible='true', and w.visible reads 0 until it is
// set through the model.
TEST_F(WindowElementsTest, VisibleShowsItAtOpenUnlessModalWaitsForTheModel)
{
    struct Row
    {
        const char* attributes;
        bool shown;
    };
    const Row rows[] = {
        {"visible='true'", true}, {"visible='0'", false}, {"visible='true' modal='true'", false}};
    for (const Row& row : rows)
    {
        // Replacing the widget destroys the previous row's skin before the next one loads, so
        // Window finds at most one candidate.
        widget = std::make_unique<CGUISkinWidget>();
        widget->SetReportBox(&box);
        Load(row.attributes);
        wl::headless::Pump();
        const wl::HWND window = Window();
        EXPECT_EQ(window != nullptr && wl::IsWindowVisible(window), row.shown) << row.attributes;
        EXPECT_EQ(Value("w.visible"), row.shown ? 1.0 : 0.0) << row.attributes;
    }
    // The checks from here on work on the skin of the last row, so the modal row has to stay last.
    EXPECT_EQ(Value("w.modal"), 1.0);
    Param("w.visible")->SetValue(1.0);
    ASSERT_NE(Window(), nullptr);
    EXPECT_FALSE(wl::IsWindowEnabled(top)) << "a shown modal window disables its owner";
    Param("w.visible")->SetValue(0.0);
    EXPECT_TRUE(wl::IsWindowEnabled(top));
}

TEST_F(WindowElementsTest, OpacityAndTitleFollowTheirAttributes)
{
    struct Row
    {
        const char* opacity;
        double value;
    };
    // Percentages are divided by 100, plain numbers are taken as they are, and the result is
    // limited to 0 to 1: 150% becomes 1 and -1 becomes 0.
    const Row rows[] = {{"50%", 0.5}, {"150%", 1.0}, {"-1", 0.0}, {"0.25", 0.25}};
    for (const Row& row : rows)
    {
        widget = std::make_unique<CGUISkinWidget>();
        widget->SetReportBox(&box);
        Load(std::string("opacity='") + row.opacity + "'");
        EXPECT_NEAR(Value("w.opacity"), row.value, 1e-6) << row.opacity;
    }
    auto* title = widget->GetSkinData().GetModel().GetObjectsDictionary()->GetString("w.title", false);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title->GetValue(), "Prefs");
}

TEST_F(WindowElementsTest, PositionsPlaceEachShowAndResetOnCloseCentresAgain)
{
    Load("h_position='100' reset_position_on_close='true'");
    EXPECT_EQ(Value("w.h_position"), 100.0);
    // The skin gives no v_position, and this is the value the parameter then reads. Both axes
    // return to it once the window closes with reset_position_on_close.
    EXPECT_EQ(Value("w.v_position"), 9007199254740992.0);
    Param("w.visible")->SetValue(1.0);
    const wl::HWND window = Window();
    ASSERT_NE(window, nullptr);
    const wl::POINT shown = Position(window);
    EXPECT_EQ(shown.x, 100);
    Param("w.v_position")->SetValue(30.0);
    EXPECT_EQ(Position(window).y, 30) << "a shown window moves at once";
    // Moves the window past the parameters, as dragging would. SWP_NOSIZE makes the two zero sizes
    // count for nothing.
    wl::SetWindowPos(window, nullptr, 140, 60, 0, 0, wl::SWP_NOSIZE | wl::SWP_NOZORDER);
    wl::headless::Pump();
    EXPECT_EQ(Value("w.h_position"), 140.0) << "the user's move is tracked";
    Param("w.visible")->SetValue(0.0);
    EXPECT_EQ(Value("w.h_position"), 9007199254740992.0);
    EXPECT_EQ(Value("w.v_position"), 9007199254740992.0);
}

TEST_F(WindowElementsTest, UnloadReloadAndDestructionWithAShownWindowAreClean)
{
    // The second Load runs without an unload in between. Window is non-null only for exactly one
    // match, so the first skin's window must be gone by then.
    for (int load = 0; load < 2; ++load)
    {
        Load("visible='1'",
             "<ROW><WIDGET id='a' width='5' height='5'/><WIDGET id='b' width='5' height='5'/></ROW>");
        wl::headless::Pump();
        EXPECT_NE(Window(), nullptr);
    }
    widget->UnloadSkin();
    wl::headless::Pump();
    EXPECT_EQ(Window(), nullptr);
    Load("visible='1'");
    // Destroys the widget while its window is still shown. The last Pump delivers what is left in
    // the queue, so a message that still reached for the destroyed widget would surface here.
    widget.reset();
    wl::headless::Pump();
}
} // namespace
} // namespace Orvik::AppEngine::Testing
