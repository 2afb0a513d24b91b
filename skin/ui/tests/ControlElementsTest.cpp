/*
 * Loads small skins holding native check boxes, drop-down lists and action buttons, and checks
 * them through their window styles, their published parameters and the result of the load. The
 * first fixture hosts each skin in a skin widget and finds controls by walking the native windows
 * under it, telling them apart by width. The second builds the buttons straight into a generic
 * window, so that the window's default button manager can be asked which one it holds. Both
 * fixtures install a fake script engine before a successful load, since the test skins declare a
 * Script action.
 */
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "gui/CGenericWindow.h"
#include "skin/parser/tests/CFakeAppScriptEngine.h"
#include "skin/widgets/CGUISysActionButton.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Styles.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"

namespace Orvik::AppEngine::Testing
{
namespace
{
// Every native window under the parent, depth first.
void Descendants(wl::HWND parent, std::vector<wl::HWND>& found)
{
    for (wl::HWND child = wl::GetWindow(parent, wl::GW_CHILD); child != nullptr;
         child = wl::GetWindow(child, wl::GW_HWNDNEXT))
    {
        found.push_back(child);
        Descendants(child, found);
    }
}

// Wraps the elements in a skin that already declares what they may refer to: a boolean "on", an
// integer "mode" with a maximum of 3, and an action "a". The declarations come first, ahead of the
// elements that name them.
std::string ControlSkin(const std::string& elements)
{
    return "<SKIN width=\"300\" height=\"200\"><PARAM id=\"on\" type=\"boolean\"/>"
           "<PARAM id=\"mode\" type=\"integer\" max=\"3\"/><ACTION id=\"a\" type=\"Script\" script=\"\"/>" +
           elements + "</SKIN>";
}
} // namespace

class ControlElementsTest : public SkinWidgetTest
{
protected:
    // Replaces the hosted skin, so one test can try several. A failed ASSERT here returns from
    // this helper alone, and the calling test goes on.
    void Load(const std::string& skin)
    {
        // The old widget goes first and the pump runs before its successor exists, so messages
        // still queued from the old windows are not mixed with the new ones.
        widget.reset();
        wl::headless::Pump();
        widget = std::make_unique<CGUISkinWidget>();
        widget->SetReportBox(&box);
        // The engine factory is set on the widget's own factory, so each new widget needs it
        // again, and before LoadSkin reads the Script action.
        UseFakeEngine();
        ASSERT_TRUE(widget->LoadSkin(skin.c_str(), 1.0, false)) << skin;
        Attach();
    }
    void SetUp() override
    {
        SkinWidgetTest::SetUp();
        UseFakeEngine();
    }
    void UseFakeEngine()
    {
        widget->GetFactory().GetElementsHandler().GetModelFactory().SetScriptEngineFactory(&engines);
    }
    // The widths of the native windows under the skin that have the style bits.
    std::vector<int> WidthsWithStyle(long bits)
    {
        std::vector<wl::HWND> windows;
        Descendants(top, windows);
        std::vector<int> widths;
        for (wl::HWND window : windows)
        {
            // Comparing with the whole mask demands all the requested bits; a plain non-zero test
            // would accept a window that has just some of them.
            if ((wl::GetWindowLongPtr(window, wl::GWL_STYLE) & bits) == bits)
            {
                wl::RECT rect{};
                wl::GetClientRect(window, &rect);
                widths.push_back(rect.right - rect.left);
            }
        }
        return widths;
    }

    CFakeAppScriptEngineFactory engines;
};

TEST_F(ControlElementsTest, CheckBoxIsPushLikeOnlyForTrueOrOne)
{
    // The match is exact and case-sensitive: "true" and "1" count, while "TRUE" and "yes" leave an
    // ordinary check box.
    const struct
    {
        const char* value;
        bool pushLike;
    } rows[] = {{"true", true}, {"1", true}, {"yes", false}, {"TRUE", false}, {"0", false}};
    for (const auto& row : rows)
    {
        Load(ControlSkin(std::string("<SYSTEM_PARAM_CHECKBOX param_id=\"on\" width=\"61\" height=\"20\" "
                                     "button_style=\"") +
                         row.value + "\"/>"));
        // Width 61 marks the check box under test, so a match gives {61} and no match an empty
        // list.
        const std::vector<int> pushLike = WidthsWithStyle(wl::BS_PUSHLIKE);
        EXPECT_EQ(pushLike, row.pushLike ? std::vector<int>{61} : std::vector<int>{}) << row.value;
    }
}

TEST_F(ControlElementsTest, OutsideAnyWindowADefaultButtonSetsOnlyItsOwnFlag)
{
    // The widths 40 and 70 identify the buttons. "yes" is not a true value, so the second button
    // stays without the default style.
    Load(ControlSkin(
        "<SYSTEM_ACTION_BUTTON action=\"a\" width=\"40\" height=\"20\" default_button=\"true\"/>"
        "<SYSTEM_ACTION_BUTTON action=\"a\" width=\"70\" height=\"20\" default_button=\"yes\"/>"));
    EXPECT_EQ(WidthsWithStyle(wl::BS_DEFPUSHBUTTON), std::vector<int>{40});
}

TEST_F(ControlElementsTest, ControlsBindTheirParameterAndPublishTheirValue)
{
    Load(ControlSkin(
        "<EXPOSED_OBJECTS object_ids=\"box.value;list.value\"/>"
        "<SYSTEM_PARAM_CHECKBOX id=\"box\" param_id=\"on\" width=\"60\" height=\"20\"/>"
        "<SYSTEM_PARAM_DROPDOWN_LIST id=\"list\" param_id=\"mode\" width=\"80\" height=\"20\"/>"));
    ASSERT_NE(Param("box.value"), nullptr);
    ASSERT_NE(Param("list.value"), nullptr);
    // The published values are normalised. For the list, 1.0 means the top of the range and
    // arrives in "mode" as 3.0; for the boolean, both scales give 1.0.
    Param("box.value")->SetValue(1.0);
    EXPECT_EQ(Param("on")->GetValue(), 1.0);
    Param("list.value")->SetValue(1.0);
    EXPECT_EQ(Param("mode")->GetValue(), 3.0);
}

TEST_F(ControlElementsTest, UnboundControlsFailTheLoadAtLinkTime)
{
    for (const char* element :
         {"<SYSTEM_PARAM_CHECKBOX/>", "<SYSTEM_PARAM_DROPDOWN_LIST/>", "<SYSTEM_ACTION_BUTTON/>"})
    {
        // Load() asserts success, so the widget is set up by hand here. Each element names neither
        // a parameter nor an action, which must make LoadSkin return false.
        widget = std::make_unique<CGUISkinWidget>();
        widget->SetReportBox(&box);
        EXPECT_FALSE(widget->LoadSkin(ControlSkin(element).c_str(), 1.0, false)) << element;
    }
}
} // namespace Orvik::AppEngine::Testing

namespace Orvik::AppEngine::Testing
{
// Buttons built into a window: the window's manager keeps one default and
// forgets the skin's buttons when the skin is cleared, while the window lives
// on.
class ControlsInWindowTest : public SkinUIFactoryTest
{
protected:
    void SetUp() override
    {
        SkinUIFactoryTest::SetUp();
        CSkinUIElementsHandler& handler = factory->GetElementsHandler();
        handler.GetModelFactory().SetScriptEngineFactory(&engines);
        // The base state is fetched, given the native parent and set back, which keeps its other
        // settings. This has to happen before Load, as the buttons are built during the load.
        CSkinUIElementsHandler::CHandlerState state = handler.GetBaseState();
        state.parent.nativeParent = window.get();
        handler.SetState(state);
    }

    // Outlives the factory and the skin.
    std::unique_ptr<GUI::CGenericWindow> window = std::make_unique<GUI::CGenericWindow>();
    CFakeAppScriptEngineFactory engines;
};

TEST_F(ControlsInWindowTest, TheLaterOfTwoDefaultButtonsIsTheWindowsDefault)
{
    // Both 40 and 70 ask to be the default and the later one, 70, wins. The last button, 90, does
    // not ask, so being built last is not enough to take the role.
    ASSERT_TRUE(Load("<SKIN><ACTION id=\"a\" type=\"Script\" script=\"\"/>"
                     "<SYSTEM_ACTION_BUTTON action=\"a\" width=\"40\" default_button=\"true\"/>"
                     "<SYSTEM_ACTION_BUTTON action=\"a\" width=\"70\" default_button=\"1\"/>"
                     "<SYSTEM_ACTION_BUTTON action=\"a\" width=\"90\"/></SKIN>"));
    auto* chosen = dynamic_cast<DataModel::GUIWidgets::CGUISysActionButton*>(
        window->GetDefaultButtonManager().GetDefaultButton());
    // Null would mean either that there is no default button or that it is of another type.
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetSize().width, 70);
    host.data.Clear();
    EXPECT_EQ(window->GetDefaultButtonManager().GetDefaultButton(), nullptr);
}
} // namespace Orvik::AppEngine::Testing
