/*
 * Loads small skins made of invisible button elements and checks which widget a tag makes, which
 * parameter or action it binds to, and what is logged. A test calls LoadWith, takes the widget
 * from the host's root with First, and compares its bindings by pointer with the objects that
 * Dictionary finds in the loaded model. LoadWith clears the host's data and the log before it
 * loads, so widgets and dictionary entries have to be fetched again after each call.
 */
#include "skin/ui/tests/SkinUITestSupport.h"

#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/tests/CFakeAppScriptEngine.h"
#include "skin/widgets/CGUIInvisibleActionButton.h"
#include "skin/widgets/CGUIInvisibleParamButton.h"
#include "skin/widgets/CGUIInvisibleParamDropDownList.h"
#include "skin/widgets/CGUIInvisibleParamToggleSwitch.h"

#include <functional>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::GUIWidgets::CGUIInvisibleActionButton;
using DataModel::GUIWidgets::CGUIInvisibleParamButton;
using DataModel::GUIWidgets::CGUIInvisibleParamDropDownList;
using DataModel::GUIWidgets::CGUIInvisibleParamToggleSwitch;
} // namespace

class ButtonElementsTest : public SkinUIFactoryTest
{
public:
    void SetUp() override
    {
        // The base sets up first, because the next line already uses its factory.
        SkinUIFactoryTest::SetUp();
        // Set before any load, as LoadWith puts two script actions into every skin.
        factory->GetElementsHandler().GetModelFactory().SetScriptEngineFactory(&engines);
    }
    bool LoadWith(const std::string& elements)
    {
        // Tests load several skins in turn and rely on First finding the new widget and on the log
        // holding only the new messages.
        host.data.Clear();
        log.entries.clear();
        // The parameter gain and the actions a and b come ahead of the elements, which name them
        // by id. The result is false when an element fails, as one without its param_id does.
        return Load(
            "<SKIN><PARAM id=\"gain\" max=\"4\" type=\"integer\"/>"
            "<ACTION id=\"a\" type=\"Script\" script=\"\"/><ACTION id=\"b\" type=\"Script\" script=\"\"/>" +
            elements + "</SKIN>");
    }
    // Returns the first direct child of the root that is a W or derives from it, or null if there
    // is none. Deeper descendants are not searched.
    template <class W> W* First()
    {
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            host.root.CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            if (auto* typed = dynamic_cast<W*>(children->GetValue()))
                return typed;
        }
        return nullptr;
    }
    const IConstAppObjectsDictionary* Dictionary() { return host.data.GetModel().GetObjectsDictionary(); }

    CFakeAppScriptEngineFactory engines;
};

TEST_F(ButtonElementsTest, EachTagCreatesItsWidgetSizedAndBound)
{
    struct Row
    {
        const char* tag;
        // Returns the parameter the widget is bound to, or null when the widget is missing or not
        // 30 wide, so that one comparison covers type, width and binding.
        std::function<const void*(ButtonElementsTest&)> bound;
    };
    const Row rows[] = {
        {"INVISIBLE_PARAM_BUTTON",
         [](ButtonElementsTest& t) -> const void*
         {
             auto* w = t.First<CGUIInvisibleParamButton>();
             return w != nullptr && w->GetSize().width == 30 ? w->GetControl().GetParam() : nullptr;
         }},
        {"INVISIBLE_PARAM_TOGGLE_SWITCH",
         [](ButtonElementsTest& t) -> const void*
         {
             auto* w = t.First<CGUIInvisibleParamToggleSwitch>();
             return w != nullptr && w->GetSize().width == 30 ? w->GetControl().GetParam() : nullptr;
         }},
        {"INVISIBLE_PARAM_MENU_BUTTON",
         [](ButtonElementsTest& t) -> const void*
         {
             auto* w = t.First<CGUIInvisibleParamDropDownList>();
             return w != nullptr && w->GetSize().width == 30 ? w->GetControl().GetParam() : nullptr;
         }},
    };
    for (const Row& row : rows)
    {
        ASSERT_TRUE(LoadWith(std::string("<") + row.tag + " param_id=\"gain\" width=\"30\" height=\"12\"/>"))
            << row.tag;
        // Looked up after the load, since the parameter belongs to the model that load has just
        // filled.
        const void* param = Dictionary()->GetParam("gain", false);
        EXPECT_EQ(row.bound(*this), param) << row.tag;
        // The same element without param_id has to fail the whole load.
        EXPECT_FALSE(LoadWith(std::string("<") + row.tag + " width=\"30\" height=\"12\"/>")) << row.tag;
    }
}

// The match is exact and case-sensitive: "false" and "0" turn looping off, while "FALSE" and "no"
// leave it on, as does a missing attribute.
TEST_F(ButtonElementsTest, LoopIsFalseOnlyForFalseAndZero)
{
    const struct
    {
        const char* value;
        bool loop;
    } rows[] = {{nullptr, true}, {"false", false}, {"0", false}, {"no", true}, {"FALSE", true}, {"1", true}};
    for (const auto& row : rows)
    {
        std::string element = "<INVISIBLE_PARAM_BUTTON param_id=\"gain\"";
        // The null row writes no attribute at all, which is a different case from an empty value.
        if (row.value != nullptr)
            element += std::string(" loop=\"") + row.value + "\"";
        ASSERT_TRUE(LoadWith(element + "/>"));
        auto* button = First<CGUIInvisibleParamButton>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetUserControl().IsLoop(), row.loop) << (row.value != nullptr ? row.value : "none");
    }
}

TEST_F(ButtonElementsTest, PublishedLoopIsWritableAndOnlyMadeWhenReferenced)
{
    // Only two objects of b1 are listed as exposed. The second button is there to show that an
    // unlisted object is not made.
    ASSERT_TRUE(LoadWith("<EXPOSED_OBJECTS object_ids=\"b1.loop;b1.default_keys_enabled\"/>"
                         "<INVISIBLE_PARAM_BUTTON id=\"b1\" param_id=\"gain\" loop=\"0\"/>"
                         "<INVISIBLE_PARAM_BUTTON id=\"b2\" param_id=\"gain\"/>"));
    auto* button = First<CGUIInvisibleParamButton>();
    ASSERT_NE(button, nullptr);
    DataModel::ICaptureParam* loop = Dictionary()->GetParam("b1.loop", false);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->GetValue(), 0.0);
    // A write to the published parameter has to reach the widget: loop starts at 0 from the
    // attribute, and 1 turns IsLoop true.
    loop->SetValue(1.0);
    EXPECT_TRUE(button->GetUserControl().IsLoop());
    DataModel::ICaptureParam* keys = Dictionary()->GetParam("b1.default_keys_enabled", false);
    ASSERT_NE(keys, nullptr);
    keys->SetValue(0.0);
    EXPECT_FALSE(button->GetUserControl().IsEnabled());
    // Nothing refers to b2.loop, so the dictionary has no such entry even though the button b2
    // exists.
    EXPECT_EQ(Dictionary()->Find("b2.loop"), nullptr);
}

TEST_F(ButtonElementsTest, ActionButtonBindsActionOverActionIdAndTheRightClickOnItsOwn)
{
    // Both attributes for the left click are given with different actions, so finding a shows that
    // action wins over action_id.
    ASSERT_TRUE(
        LoadWith("<INVISIBLE_ACTION_BUTTON action=\"a\" action_id=\"b\" right_click_action_id=\"b\"/>"));
    auto* button = First<CGUIInvisibleActionButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetAction().GetAction(), Dictionary()->GetAction("a", false));
    EXPECT_EQ(button->GetRightAction().GetAction(), Dictionary()->GetAction("b", false));
    EXPECT_TRUE(button->IsEnabled());

    // With only the right click bound, the load still succeeds and the left action is null.
    ASSERT_TRUE(LoadWith("<INVISIBLE_ACTION_BUTTON right_click_action_id=\"b\"/>"));
    button = First<CGUIInvisibleActionButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetAction().GetAction(), nullptr);
    EXPECT_EQ(button->GetRightAction().GetAction(), Dictionary()->GetAction("b", false));
    // Compares with the unbound action's own state, so the test ties the two together without
    // fixing whether that state is true or false.
    EXPECT_EQ(button->IsEnabled(), button->GetAction().IsEnabled());
    // An unbound left click is no error.
    for (const CRecordingLog::Entry& entry : log.entries)
        EXPECT_NE(entry.level, Core::IMessageLog::ErrorLevel) << entry.text;
}

TEST_F(ButtonElementsTest, AnInvalidMenuValueFormatWarnsAndKeepsTheLoad)
{
    // The format has two placeholders. It is rejected with a warning that quotes the tag and the
    // value, and the load goes on with the default format.
    ASSERT_TRUE(LoadWith("<INVISIBLE_PARAM_MENU_BUTTON param_id=\"gain\" value_format=\"%s%s\"/>"));
    EXPECT_TRUE(log.Has(Core::IMessageLog::WarningLevel,
                        "INVISIBLE_PARAM_MENU_BUTTON, '%s%s' : Invalid value format. Using default."));
}
} // namespace Orvik::AppEngine::Testing
