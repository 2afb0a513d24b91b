/*
 * Checks how an SKML_WINDOW element becomes a window with a nested skin as its content. The first
 * tests call the static routines of CSkinUIElementsHandler directly, one turning attributes into
 * window flags and one splitting the attributes between window and content. The fixture tests load
 * whole skins: the window is counted at load, appears natively once the widget is attached, and
 * goes again with the unload.
 */
#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "foundation/containers/CNamedAttributes.h"
#include "gui/CGenericWindow.h"
#include "gui/WindowCreation.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowTree.h"

#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
namespace Flags = GUI::GenericWindowFlags;

// The flags a window gets when the element says nothing about them. Borderless, floating and
// resizable are missing here and must be asked for.
constexpr unsigned kDefaultStyle =
    Flags::kCloseBox | Flags::kMinimizeBox | Flags::kMaximizeBox | Flags::kSystemMenu | Flags::kTitleBar;

} // namespace

TEST(WindowElementRoutines, StyleFlagsFollowTheirDefaultsAndOnlyExactWords)
{
    struct Row
    {
        std::vector<std::pair<const char*, const char*>> attributes;
        unsigned flags;
    };
    // Only "false" and "0" switch a flag off, and only "true" and "1" switch one on. Other words
    // leave the default: "no" keeps the maximize box in the second row, and "yes" does not make
    // the window resizable in the fourth.
    const Row rows[] = {
        {{}, kDefaultStyle},
        {{{"enable_close", "false"}, {"enable_minimize", "0"}, {"enable_maximize", "no"}},
         kDefaultStyle & ~(Flags::kCloseBox | Flags::kMinimizeBox)},
        {{{"enable_sys_menu", "0"}, {"enable_titlebar", "false"}},
         kDefaultStyle & ~(Flags::kSystemMenu | Flags::kTitleBar)},
        {{{"borderless", "true"}, {"floating", "1"}, {"enable_resize", "yes"}},
         kDefaultStyle | Flags::kBorderless | Flags::kFloating},
        {{{"enable_resize", "1"}}, kDefaultStyle | Flags::kResizable},
    };
    for (const Row& row : rows)
    {
        Containers::CNamedAttributes attributes;
        for (const auto& [name, value] : row.attributes)
            attributes.SetAttribute(name, value);
        GUI::CGenericWindow window;
        // Every bit is set beforehand, so the comparison also proves that the routine replaces the
        // old flags instead of adding to them.
        window.SetFlags(0xFFFFFFFF);
        EXPECT_TRUE(CSkinUIElementsHandler::ApplyWindowStyle(window, attributes));
        EXPECT_EQ(window.GetFlags(), row.flags) << row.attributes.size();
    }
}

TEST(WindowElementRoutines, ContentAttributesLeaveTheWindowsOwnToTheWindow)
{
    Containers::CNamedAttributes window;
    // These attributes act on the window itself. Copied to the content as well they would take
    // effect twice, for example an opacity of 0.5 on both.
    for (const char* name : {"display", "visible", "opacity", "h_position", "v_position"})
        window.SetAttribute(name, "1");
    window.SetAttribute("id", "w");
    window.SetAttribute("width", "40");
    window.SetAttribute("mouse_sensitive", "false");
    Containers::CNamedAttributes content;
    // The target already holds an attribute, and the count of 3 shows that it is cleared before it
    // is filled.
    content.SetAttribute("stale", "x");
    CSkinUIElementsHandler::MakeWindowContentAttributes(content, window);
    EXPECT_EQ(content.GetCount(), 3);
    EXPECT_STREQ(content.GetValue("id"), "w.content");
    EXPECT_STREQ(content.GetValue("width"), "40");
    EXPECT_STREQ(content.GetValue("mouse_sensitive"), "true");

    // An empty id stays empty and does not become ".content". The source must also keep its own
    // mouse_sensitive value, as it is only read.
    window.SetAttribute("id", "");
    CSkinUIElementsHandler::MakeWindowContentAttributes(content, window);
    EXPECT_STREQ(content.GetValue("id"), "");
    EXPECT_STREQ(window.GetValue("mouse_sensitive"), "false");
}

class SubSkinWindowTest : public SkinWidgetTest
{
protected:
    const char* StringValue(const char* id)
    {
        auto* value = widget->GetSkinData().GetModel().GetObjectsDictionary()->GetString(id, false);
        return value != nullptr ? value->GetValue() : nullptr;
    }
    double Loaded()
    {
        // Gives -1 when the parameter was not published, which keeps that case apart from the
        // values 0 and 1.
        auto* loaded =
            widget->GetSkinData().GetModel().GetObjectsDictionary()->GetConstParam("w.content.loaded", false);
        return loaded != nullptr ? loaded->GetValue() : -1.0;
    }
};

TEST_F(SubSkinWindowTest, NestedSkinOpensInAWindowOfItsOwnOwnedByTheSkinsWindow)
{
    // The nested skin's objects are published under 'w.content', the content's id, so the request
    // for 'w.loaded' yields nothing.
    ASSERT_TRUE(
        widget->LoadSkin("<SKIN><EXPOSED_OBJECTS object_ids='w.content.loaded;w.content.innerSKML;w.loaded'/>"
                         "<SKML_WINDOW id='w' width='60' height='30' borderless='true' opacity='0.5' "
                         "innerSKML='&lt;SKIN&gt;&lt;PARAM id=\"inner\"/&gt;&lt;/SKIN&gt;'/>"
                         "<WIDGET id='after' width='10' height='10'/></SKIN>",
                         1.0, false));
    CGUISkinData& data = widget->GetSkinData();
    EXPECT_EQ(data.GetWindowCount(), 1U);
    EXPECT_FALSE(Has("w.loaded"));
    EXPECT_STREQ(StringValue("w.content.innerSKML"), "<SKIN><PARAM id=\"inner\"/></SKIN>");
    EXPECT_DOUBLE_EQ(Loaded(), 0.0);
    // Before the widget is attached the window exists only in the skin's count, with no native
    // window owned by top.
    EXPECT_TRUE(OwnedWithContent(top).empty());

    Attach();
    EXPECT_DOUBLE_EQ(Loaded(), 1.0);
    const std::vector<wl::HWND> owned = OwnedWithContent(top);
    ASSERT_EQ(owned.size(), 1U);
    const wl::HWND content = wl::GetWindow(owned[0], wl::GW_CHILD);
    ASSERT_NE(content, nullptr);
    // The content is the window's only child; the sibling 'after' belongs to the enclosing skin.
    EXPECT_EQ(wl::GetWindow(content, wl::GW_HWNDNEXT), nullptr);

    widget->UnloadSkin();
    // The native window is checked only after the pending messages have run.
    wl::headless::Pump();
    EXPECT_FALSE(wl::IsWindow(owned[0]));
    EXPECT_EQ(data.GetWindowCount(), 0U);
}

TEST_F(SubSkinWindowTest, LaterSiblingsGoBackIntoTheEnclosingWidget)
{
    ASSERT_TRUE(widget->LoadSkin("<SKIN><WIDGET id='a'/><SKML_WINDOW innerSKML='&lt;SKIN/&gt;'/>"
                                 "<WIDGET id='b'/></SKIN>",
                                 1.0, false));
    // The window's content is not a child of the enclosing widget, yet 'b' must land there right
    // after 'a'. A depth of 0 shows that each parent frame opened for the window was closed again.
    EXPECT_EQ(ChildNames(*widget->GetLightWidget()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(widget->GetFactory().GetElementsHandler().GetParentFrameDepth(), 0U);
}
} // namespace Orvik::AppEngine::Testing
