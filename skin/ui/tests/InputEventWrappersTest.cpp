/*
 * Sends synthetic mouse and keyboard input to a skin widget and checks the values and events it
 * publishes under the id "w". InputSkin builds the skin text, Load puts it into the widget and
 * moves the pointer over "w", and the Button and Key helpers send one event and pump the queue so
 * that its effect is there on return. Results are read back by name from the model's objects
 * dictionary, so a skin has to be loaded first.
 */
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "foundation/core/TCommand.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/VirtualKeys.h"

#include <cmath>

namespace Orvik::AppEngine::Testing
{
namespace
{
// A widget "w" at the top left, 100 x 100 skin pixels, with every input object
// referenced.
std::string InputSkin(const char* handledKeys, const char* scaling = "1")
{
    std::string skin =
        "<SKIN width=\"300\" height=\"200\"><EXPOSED_OBJECTS object_ids=\"w.mouse_down;"
        "w.mouse_position.x;w.mouse_position.y;w.mouse_screen_position.x;w.mouse_wheel_up;"
        "w.mouse_wheel_down;w.mouse_double_clicked;w.key_pressed;w.key_pressed.characters;w.key_pressed.key;"
        "w.key_released;w.focus;w.opacity\"/>"
        "<WIDGET id=\"w\" width=\"100\" height=\"100\" h_position=\"0\" v_position=\"0\" accept_focus=\"true\" "
        "scaling=\"";
    skin += scaling;
    skin += "\"";
    if (handledKeys != nullptr)
        skin += std::string(" handled_keys=\"") + handledKeys + "\"";
    return skin + "/></SKIN>";
}

} // namespace

class InputEventWrappersTest : public SkinWidgetTest
{
protected:
    void Load(const std::string& skin)
    {
        ASSERT_TRUE(widget->LoadSkin(skin.c_str(), 1.0, false));
        Attach();
        window = widget->GetNativeHandle();
        wl::headless::MoveToClient(window, {20, 20});
        wl::headless::Pump();
    }
    void Count(const char* event, CNotifyCounter& counter)
    {
        Core::IEventProvider* provider =
            widget->GetSkinData().GetModel().GetObjectsDictionary()->GetEventProvider(event, false);
        ASSERT_NE(provider, nullptr) << event;
        provider->Connect(&counter);
    }
    double Value(const char* id)
    {
        const DataModel::IConstCaptureParam* param =
            widget->GetSkinData().GetModel().GetObjectsDictionary()->GetConstParam(id, false);
        // NAN equals no number, so a name that is not published fails the caller's comparison
        // instead of passing as 0.
        return param != nullptr ? param->GetValue() : NAN;
    }
    static void Button(int button, bool down)
    {
        wl::headless::Button(button, down);
        wl::headless::Pump();
    }
    static void Key(wl::UINT key, bool down, const std::string& text = std::string(), bool repeat = false)
    {
        wl::headless::Key(key, down, text, repeat);
        wl::headless::Pump();
    }

    wl::HWND window = nullptr;
};

TEST_F(InputEventWrappersTest, ButtonsHeldTogetherSumTheirBits)
{
    Load(InputSkin(nullptr));
    struct Step
    {
        int button;
        bool down;
        double state;
    };
    // The middle button's own presses and releases reach no light widget:
    // its bit shows with the next left or right button event.
    const Step steps[] = {{0, true, 1}, {1, true, 3}, {1, false, 1}, {0, false, 0}, {2, true, 0},
                          {0, true, 5}, {1, true, 7}, {0, false, 6}, {1, false, 4}};
    // Buttons 0, 1 and 2 carry the bits 1, 2 and 4. With the middle button held since the fifth
    // step, pressing 0 gives 4 + 1 = 5, pressing 1 gives 7, and releasing them in turn leaves 6
    // and then 4.
    for (const Step& step : steps)
    {
        Button(step.button, step.down);
        EXPECT_EQ(Value("w.mouse_down"), step.state) << step.button << (step.down ? " down" : " up");
    }
}

TEST_F(InputEventWrappersTest, PositionsAreSkinPixelsAndScreenPixels)
{
    widget->GetSkinData().SetScaleFactor(1.0);
    Load(InputSkin(nullptr, "2"));
    wl::headless::MoveToClient(window, {10, 7});
    wl::headless::Pump();
    // Client pixels divided by the scaling of 2: 10 / 2 = 5 and 7 / 2 = 3.5, with the fraction
    // kept. The screen position below is not divided.
    EXPECT_DOUBLE_EQ(Value("w.mouse_position.x"), 5.0);
    EXPECT_DOUBLE_EQ(Value("w.mouse_position.y"), 3.5);
    wl::POINT origin{0, 0};
    wl::ClientToScreen(window, &origin);
    EXPECT_DOUBLE_EQ(Value("w.mouse_screen_position.x"), origin.x + 10.0);
}

TEST_F(InputEventWrappersTest, WheelNotchesAndDoubleClicksFireTheirEvents)
{
    Load(InputSkin(nullptr));
    Param("w.focus")->SetValue(1.0);
    CNotifyCounter up, down, doubles;
    Count("w.mouse_wheel_up", up);
    Count("w.mouse_wheel_down", down);
    Count("w.mouse_double_clicked", doubles);
    // One notch is 120, so 240 counts as two wheel-up events and -120 as one wheel-down. The 60
    // after them is half a notch and fires nothing: the up count stays at 2.
    wl::headless::Wheel(240);
    wl::headless::Pump();
    wl::headless::Wheel(-120);
    wl::headless::Pump();
    wl::headless::Wheel(60);
    wl::headless::Pump();
    wl::headless::DoubleClick(0);
    wl::headless::Pump();
    EXPECT_EQ(up.count, 2);
    EXPECT_EQ(down.count, 1);
    EXPECT_EQ(doubles.count, 1);
}

TEST_F(InputEventWrappersTest, KeysReachOnlyThroughTheirList)
{
    struct Row
    {
        const char* handledKeys;
        wl::UINT key;
        const char* text;
        int events;
        double keyValue;
        const char* characters;
    };
    // A key arrives when the list has its whole name or is "all"; "Ente" does not match Enter. The
    // value 38 stands both where no key arrived and for Home under "all", so the event count tells
    // those rows apart.
    const Row rows[] = {
        {nullptr, wl::VK_RETURN, "", 0, 38, ""}, {"Enter;a", wl::VK_RETURN, "", 1, 1, ""},
        {"Enter;a", 'A', "a", 1, 0, "a"},        {"Enter", 'A', "a", 0, 38, ""},
        {"all", wl::VK_HOME, "", 1, 38, ""},     {"Ente", wl::VK_RETURN, "", 0, 38, ""},
    };
    for (const Row& row : rows)
    {
        // A fresh load for each row drops the previous key: the third row ends with key value 0,
        // and the fourth, whose key does not arrive, expects 38 again.
        widget->UnloadSkin();
        Load(InputSkin(row.handledKeys));
        ASSERT_NE(Param("w.focus"), nullptr);
        Param("w.focus")->SetValue(1.0);
        CNotifyCounter pressed;
        Count("w.key_pressed", pressed);
        Key(row.key, true, row.text);
        Key(row.key, false);
        const std::string label = row.handledKeys != nullptr ? row.handledKeys : "(none)";
        EXPECT_EQ(pressed.count, row.events) << label;
        EXPECT_EQ(Value("w.key_pressed.key"), row.keyValue) << label;
        const auto* characters = widget->GetSkinData().GetModel().GetObjectsDictionary()->GetConstString(
            "w.key_pressed.characters", false);
        ASSERT_NE(characters, nullptr);
        EXPECT_STREQ(characters->GetValue(), row.characters) << label;
    }
}

TEST_F(InputEventWrappersTest, RepeatedKeyFiresOncePerRepetitionAndChangesOnce)
{
    Load(InputSkin("all"));
    Param("w.focus")->SetValue(1.0);
    CNotifyCounter pressed;
    Count("w.key_pressed", pressed);
    Key(wl::VK_F1, true);
    Key(wl::VK_F1, true, "", true);
    Key(wl::VK_F1, false);
    EXPECT_EQ(pressed.count, 2);
    EXPECT_EQ(Value("w.key_pressed.key"), 18.0);
}

TEST_F(InputEventWrappersTest, UnloadReloadAndDestructionDropTheWrappersFirst)
{
    Load(InputSkin("all"));
    Button(0, true);
    widget->UnloadSkin();
    // The button goes up while no skin is loaded. The next load must not take it for held:
    // pressing button 1 then gives 2, not 1 + 2 = 3.
    Button(0, false);
    Load(InputSkin("all"));
    Button(1, true);
    EXPECT_EQ(Value("w.mouse_down"), 2.0);
    widget.reset();
    Button(1, false);
}
} // namespace Orvik::AppEngine::Testing
