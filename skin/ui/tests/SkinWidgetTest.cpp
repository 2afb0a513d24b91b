/*
 * Drives one skin widget through loading, attaching to a window, unloading and loading again, and
 * checks what each step keeps, replaces or drops. Skins are passed as literal text together with a
 * scale. Results are read back from the model's object dictionary, from the widget's own getters
 * or by walking the native child windows under the widget. A load may come before or after Attach,
 * and the tests use both orders. Pump runs wherever a check depends on window messages having been
 * delivered.
 */
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/serialization/CMemDataObject.h"
#include "gui/WindowProperties.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Styles.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/WindowTree.h"

namespace Orvik::AppEngine::Testing
{
namespace
{
// The values set on "p" in the tests, 3 to 7, lie below its max of 10, so a different value read
// back cannot come from the upper limit. The persistent attribute is what the tests rely on to
// carry the value from one load to the next.
constexpr const char* kParamSkin =
    "<SKIN show_info=\"false\"><PARAM id=\"p\" persistent=\"1\" max=\"10\"/></SKIN>";
}

TEST_F(SkinWidgetTest, AnotherScaleOrSourceIsNotTheLoadedSkin)
{
    ASSERT_TRUE(widget->LoadSkin("<SKIN/>", 1.0, false));
    EXPECT_TRUE(widget->IsSkinLoaded("<SKIN/>", 1.0));
    EXPECT_FALSE(widget->IsSkinLoaded("<SKIN/>", 1.25));
    // The source is compared as text, not as parsed XML: the extra space makes this another source
    // although both strings describe the same empty skin.
    EXPECT_FALSE(widget->IsSkinLoaded("<SKIN />", 1.0));
    widget->UnloadSkin();
    EXPECT_FALSE(widget->IsSkinLoaded("<SKIN/>", 1.0));
}

TEST_F(SkinWidgetTest, EveryLoadOffersTheSkinsNativeWidgetToItsElements)
{
    // The second pass shows that the entry is there again after an unload, and not just on the
    // first load of a new widget.
    for (int load = 0; load < 2; ++load)
    {
        ASSERT_TRUE(widget->LoadSkin("<SKIN/>", 1.0, false));
        Runtime::IDynamicObject* entry =
            widget->GetSkinData().GetModel().GetObjectsDictionary()->Find("orvikUI.widget");
        ASSERT_NE(entry, nullptr);
        // The interface comes back as an untyped pointer, so the widget is converted to IWidget
        // first. A base class may lie at another address than the whole object, and comparing with
        // the plain widget pointer could then fail for a correct entry.
        EXPECT_EQ(entry->GetInterface(GUI::IWidget::kInterfaceId),
                  static_cast<void*>(static_cast<GUI::IWidget*>(widget.get())));
        widget->UnloadSkin();
    }
}

TEST_F(SkinWidgetTest, OneLoggedErrorFailsTheLoadAndLeavesNothing)
{
    CSkinUIElementsHandler& handler = widget->GetFactory().GetElementsHandler();
    // The tag's handler logs an error but returns true, so the load has to fail because of the
    // logged message and not because an element was refused.
    handler.AddCustomTag(
        "FAULTY",
        [](CSkinUIElementsHandler& h, Containers::INamedAttributes&)
        {
            h.GetMessageLog()->Log(Core::IMessageLog::ErrorLevel, "faulty element", 0);
            return true;
        },
        nullptr);
    // Two good widgets come before the faulty element, so there is something to take back: the
    // light widget count must return from 2 to 0.
    EXPECT_FALSE(widget->LoadSkin("<SKIN><WIDGET id=\"a\"/><WIDGET id=\"b\"/><FAULTY/></SKIN>", 1.0, false));
    EXPECT_EQ(widget->GetSkinData().GetLightWidgetCount(), 0U);
    EXPECT_TRUE(ChildNames(*widget->GetLightWidget()).empty());
    EXPECT_EQ(box.errors.size(), 1U);
    EXPECT_FALSE(widget->IsSkinLoaded("<SKIN/>", 1.0));
    // The widget stays usable.
    EXPECT_TRUE(widget->LoadSkin("<SKIN><WIDGET id=\"c\"/></SKIN>", 1.0, false));
    EXPECT_EQ(widget->GetSkinData().GetLightWidgetCount(), 1U);
}

TEST_F(SkinWidgetTest, SkinBuiltBeforeItsWindowStartsWhenTheWindowIsCreated)
{
    ASSERT_TRUE(widget->LoadSkin("<SKIN><WIDGET id=\"a\" system_widget=\"true\"/></SKIN>", 1.0, false));
    // The load has succeeded, but without a window the skin does not yet count as loaded. Attach
    // completes the start, with no second LoadSkin.
    EXPECT_FALSE(widget->IsLoaded());
    Attach();
    EXPECT_TRUE(widget->IsLoaded());
    EXPECT_TRUE(widget->GetSkinData().GetWidgetOpenList().Execute());
}

// The native windows directly under the skin widget's own.
std::size_t NativeChildren(CGUISkinWidget& widget)
{
    std::size_t count = 0;
    // The walk starts at the topmost child and goes down through its siblings, so windows nested
    // deeper are not counted.
    for (wl::HWND child = wl::GetWindow(widget.GetNativeHandle(), wl::GW_CHILD); child != nullptr;
         child = wl::GetWindow(child, wl::GW_HWNDNEXT))
        ++count;
    return count;
}

TEST_F(SkinWidgetTest, SkinLoadedBeforeOrAfterAttachingOpensItsNativeWidgets)
{
    for (const bool attachFirst : {false, true})
    {
        SCOPED_TRACE(attachFirst ? "attached first" : "loaded first");
        // Each pass needs a widget that was never attached. The report box and the test's tag are
        // set on the widget, so they have to be set up again for the new one.
        widget = std::make_unique<CGUISkinWidget>();
        widget->SetReportBox(&box);
        RegisterTestWidget(widget->GetFactory().GetElementsHandler(), true);
        if (attachFirst)
            Attach();
        ASSERT_TRUE(widget->LoadSkin("<SKIN><WIDGET id=\"a\" system_widget=\"true\"/>"
                                     "<WIDGET id=\"b\" system_widget=\"true\"/></SKIN>",
                                     1.0, false));
        if (!attachFirst)
            Attach();
        wl::headless::Pump();
        EXPECT_TRUE(widget->IsLoaded());
        EXPECT_EQ(NativeChildren(*widget), 2U);
    }
}

// Each widget's own redraw_priority wins over the skin's refresh_priority, which only decides for
// widgets that state none and for the skin widget itself.
TEST_F(SkinWidgetTest, NativeWidgetsTakeTheirRedrawPriorityOrTheSkinsHighRefreshPriority)
{
    struct Row
    {
        // An attribute for the SKIN element, followed by the expected IsRedrawPriorityHigh of the
        // skin widget and of the widgets saying "low", "high" and nothing.
        const char* refresh;
        bool root;
        bool low;
        bool high;
        bool unset;
    };
    // The widgets say "low", "high" and nothing.
    const Row rows[] = {
        {"", false, false, true, false},
        {"refresh_priority='normal'", false, false, true, false},
        {"refresh_priority='high'", true, false, true, true},
    };
    Attach();
    for (const Row& row : rows)
    {
        const std::string skin = std::string("<SKIN ") + row.refresh +
                                 "><WIDGET id='a' system_widget='true' redraw_priority='low'/>"
                                 "<WIDGET id='b' system_widget='true' redraw_priority='high'/>"
                                 "<WIDGET id='c' system_widget='true'/></SKIN>";
        // Each row loads over the skin of the row before without unloading it, so the child
        // windows found below must be the three new ones alone.
        ASSERT_TRUE(widget->LoadSkin(skin.c_str(), 1.0, false)) << row.refresh;
        wl::headless::Pump();
        std::vector<bool> high;
        for (wl::HWND child = wl::GetWindow(widget->GetNativeHandle(), wl::GW_CHILD); child != nullptr;
             child = wl::GetWindow(child, wl::GW_HWNDNEXT))
            high.push_back(GUI::GetWidgetBaseFromHandle(child)->IsRedrawPriorityHigh());
        // Top-most first.
        EXPECT_EQ(high, (std::vector<bool>{row.unset, row.high, row.low})) << row.refresh;
        EXPECT_EQ(widget->IsRedrawPriorityHigh(), row.root) << row.refresh;
    }
}

TEST_F(SkinWidgetTest, SecondLoadReplacesTheFirstAndKeepsItsState)
{
    Attach();
    ASSERT_TRUE(widget->LoadSkin(kParamSkin, 1.0, false));
    ASSERT_NE(Param("p"), nullptr);
    Param("p")->SetValue(4.0);
    // The first pass loads the same text at the same scale 1.0, the second at scale 2.0. The value
    // 4 has to survive both without an explicit unload in between.
    for (int load = 0; load < 2; ++load)
    {
        ASSERT_TRUE(widget->LoadSkin(kParamSkin, 1.0 + load, false))
            << (box.errors.empty() ? "" : box.errors[0]);
        EXPECT_TRUE(widget->IsLoaded());
        ASSERT_NE(Param("p"), nullptr);
        EXPECT_DOUBLE_EQ(Param("p")->GetValue(), 4.0);
    }
    ASSERT_TRUE(widget->LoadSkin("<SKIN><WIDGET id=\"w\" system_widget=\"true\"/></SKIN>", 1.0, false));
    wl::headless::Pump();
    // This skin has no "p", so the old parameter must not linger in the dictionary, and the one
    // native window belongs to "w".
    EXPECT_FALSE(Has("p"));
    EXPECT_EQ(NativeChildren(*widget), 1U);
    EXPECT_TRUE(box.errors.empty());
}

TEST_F(SkinWidgetTest, TheModelStateContextReachesTheStoredStateAndReplacesThePreviousOne)
{
    Containers::CNamedAttributes first;
    first.SetAttribute("preset", "a");
    widget->SetModelStateContext(first);
    EXPECT_STREQ(widget->GetModelState().GetContext().GetValue("preset"), "a");
    Containers::CNamedAttributes second;
    second.SetAttribute("program", "2");
    // The second context takes the place of the first as a whole. If the two were merged, "preset"
    // would still be found after the unload below.
    widget->SetModelStateContext(second);
    ASSERT_TRUE(widget->LoadSkin(kParamSkin, 1.0, false));
    Attach();
    widget->UnloadSkin();
    const Containers::CNamedAttributes& stored = widget->GetModelState().GetContext();
    EXPECT_EQ(stored.GetValue("preset"), nullptr);
    EXPECT_STREQ(stored.GetValue("program"), "2");
}

TEST_F(SkinWidgetTest, UnloadStoresTheStateAndTheNextLoadRestoresIt)
{
    ASSERT_TRUE(widget->LoadSkin(kParamSkin, 1.0, false));
    Attach();
    ASSERT_NE(Param("p"), nullptr);
    Param("p")->SetValue(7.0);
    widget->UnloadSkin();
    EXPECT_FALSE(Has("p"));
    // Another scale is used on purpose: the stored 7 is a parameter value and must come back
    // unscaled.
    ASSERT_TRUE(widget->LoadSkin(kParamSkin, 1.5, false));
    ASSERT_NE(Param("p"), nullptr);
    EXPECT_DOUBLE_EQ(Param("p")->GetValue(), 7.0);
}

TEST_F(SkinWidgetTest, EditCounterCountsChangesButNotStates)
{
    ASSERT_TRUE(widget->LoadSkin(kParamSkin, 1.0, false));
    Attach();
    EXPECT_EQ(widget->GetEditCount(), 0);
    Param("p")->SetValue(3.0);
    const int edits = widget->GetEditCount();
    // How many counts one SetValue gives is left open, so the test asks only for more than zero.
    // The increment command, in contrast, adds exactly one.
    EXPECT_GT(edits, 0);
    widget->GetChangeCounterIncrement().Execute();
    EXPECT_EQ(widget->GetEditCount(), edits + 1);

    // The record holds 3 and the parameter then moves to 5, so reading 3 again proves that the
    // state was applied. The counter must stay where it was, since restoring a state is not an
    // edit.
    Serialization::CMemDataObject record;
    ASSERT_TRUE(widget->Serialize(record));
    Param("p")->SetValue(5.0);
    const int before = widget->GetEditCount();
    ASSERT_TRUE(widget->DeSerialize(record));
    EXPECT_DOUBLE_EQ(Param("p")->GetValue(), 3.0);
    EXPECT_EQ(widget->GetEditCount(), before);
}

TEST_F(SkinWidgetTest, WindowOpacityZeroLeavesTheOwnerAtAlpha35)
{
    Attach();
    // The opacity acts on the top-level window, not on the skin widget's own. The getter returns
    // the 0 that was asked for, although the window keeps an alpha of 35.
    widget->SetWindowOpacity(0.0);
    wl::BYTE alpha = 0;
    ASSERT_TRUE(wl::GetLayeredWindowAttributes(top, nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 35);
    EXPECT_DOUBLE_EQ(widget->GetWindowOpacity(), 0.0);
    widget->SetWindowOpacity(1.0);
    EXPECT_DOUBLE_EQ(widget->GetWindowOpacity(), 1.0);
}

TEST_F(SkinWidgetTest, CtrlLeftClickOnTheBackgroundRunsTheRightClickAction)
{
    int runs = 0;
    struct CCount : Core::ICommand
    {
        explicit CCount(int& n) : count(n) {}
        void Execute() override { ++count; }
        int& count;
    };
    widget->SetDefaultRightClickAction(new CCount(runs), true);
    ASSERT_TRUE(widget->LoadSkin("<SKIN width=\"200\" height=\"100\"/>", 1.0, false));
    Attach();
    // The point has to lie inside the 200 by 100 background, as both clicks go to wherever the
    // pointer was left.
    wl::headless::MoveToClient(widget->GetNativeHandle(), {20, 20});
    wl::headless::Pump();
    wl::headless::Button(1, true);
    wl::headless::Button(1, false);
    wl::headless::Pump();
    EXPECT_EQ(runs, 1);
    // Moving the clock forward keeps the two clicks well apart in time.
    wl::headless::AdvanceClock(1000);
    // Button 0 is the left one and 1 the right. Control is held until after the release, so press
    // and release both count as a Ctrl click, and the action runs a second time.
    wl::headless::Key(wl::VK_CONTROL, true);
    wl::headless::Button(0, true);
    wl::headless::Button(0, false);
    wl::headless::Key(wl::VK_CONTROL, false);
    wl::headless::Pump();
    EXPECT_EQ(runs, 2);
}

TEST_F(SkinWidgetTest, NativeWidgetsOpenInDocumentOrderEachAboveThePreviousOne)
{
    std::vector<GUI::Testing::CTestLightWidget*> created;
    widget->GetFactory().GetElementsHandler().AddCustomTag(
        "NATIVE",
        [&created](CSkinUIElementsHandler& h, Containers::INamedAttributes& attributes)
        {
            h.OpenElementContext(attributes, false);
            // The pointers are kept in document order, so that a native window can later be traced
            // back to the element that made it.
            created.push_back(new GUI::Testing::CTestLightWidget(attributes.GetValue("id")));
            created.back()->SetSize({20, 20});
            return h.AddLightWidget(created.back(), attributes, false, true);
        },
        nullptr);
    // The middle widget asks for opengl instead of system_widget and still has to get a native
    // window in its place between the other two.
    ASSERT_TRUE(widget->LoadSkin("<SKIN><NATIVE id='a' system_widget='true'/><NATIVE id='b' opengl='1'/>"
                                 "<NATIVE id='c' system_widget='true'/></SKIN>",
                                 1.0, false));
    Attach();
    ASSERT_EQ(created.size(), 3U);
    std::vector<wl::HWND> order;
    for (wl::HWND child = wl::GetWindow(widget->GetNativeHandle(), wl::GW_CHILD); child != nullptr;
         child = wl::GetWindow(child, wl::GW_HWNDNEXT))
        order.push_back(child);
    std::vector<std::string> names;
    for (wl::HWND window : order)
    {
        for (GUI::Testing::CTestLightWidget* light : created)
        {
            // A light widget has no window handle of its own to compare here. The window is
            // recognised by the handle of the light widget's parent.
            if (light->GetParent() != nullptr && light->GetParent()->GetNativeHandle() == window)
                names.push_back(light->name);
        }
    }
    // Top-most first: each widget lies above the one before it.
    EXPECT_EQ(names, (std::vector<std::string>{"c", "b", "a"}));
}
} // namespace Orvik::AppEngine::Testing
