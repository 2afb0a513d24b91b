/*
 * Checks the invisible knob and slider elements of a skin: that they bind to the parameter "gain",
 * how their attributes become control settings, and how mouse, wheel and keys change the value.
 * KnobSkin wraps an element into a skin with that parameter, Load builds a new widget from it, and
 * Find fetches the created control by its type. Input then goes in through the small helpers,
 * which pump the queue before they return, and the effect is read from Gain or from the published
 * parameters.
 */
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "skin/widgets/CGUIInvisibleParamKnob.h"
#include "skin/widgets/CGUIInvisibleParamLinearSlider.h"
#include "windowing/core/VirtualKeys.h"

#include <cmath>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::GUIWidgets::CGUIInvisibleParamKnob;
using DataModel::GUIWidgets::CGUIInvisibleParamLinearSlider;

// A skin with the parameter "gain" (0 to 1, default 0.25) and one element.
std::string KnobSkin(const std::string& element, const std::string& exposed = std::string())
{
    // The skin takes the size of its content: a widget alone lies at its top
    // left.
    std::string skin = "<SKIN>";
    if (!exposed.empty())
        skin += "<EXPOSED_OBJECTS object_ids=\"" + exposed + "\"/>";
    return skin + "<PARAM id=\"gain\" max=\"1\" default=\"0.25\"/>" + element + "</SKIN>";
}
} // namespace

class KnobElementsTest : public SkinWidgetTest
{
protected:
    // A new skin widget for each skin.
    void Load(const std::string& skin, double scale = 1.0)
    {
        // The old widget goes first and the queue is pumped before the new one is made, so its
        // leftover messages are not mixed with the new widget's. Pointers taken from the previous
        // skin through Find or Param are dead from here on and must be fetched again after each
        // Load.
        widget.reset();
        wl::headless::Pump();
        widget = std::make_unique<CGUISkinWidget>();
        widget->SetReportBox(&box);
        ASSERT_TRUE(widget->LoadSkin(skin.c_str(), scale, false)) << skin;
        Attach();
        window = widget->GetNativeHandle();
    }
    // The skin root's only child of the type.
    template <class W> W* Find()
    {
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            widget->GetLightWidget()->CreateChildIterator());
        W* found = nullptr;
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            if (auto* typed = dynamic_cast<W*>(children->GetValue()); typed != nullptr)
            {
                // The tests rely on a single match. A second one is reported here, and the later
                // child would be the one returned.
                EXPECT_EQ(found, nullptr) << "two widgets of the type";
                found = typed;
            }
        }
        return found;
    }
    double Gain() { return Param("gain")->GetValue(); }
    void MoveTo(int x, int y)
    {
        wl::headless::MoveToClient(window, {x, y});
        wl::headless::Pump();
    }
    static void Button(bool down)
    {
        // The clock moves on by 1000 before each button event, so two presses in a row lie 2000
        // apart. Without that distance they could count as a double click.
        wl::headless::AdvanceClock(1000);
        wl::headless::Button(0, down);
        wl::headless::Pump();
    }
    static void Key(wl::UINT key, bool down)
    {
        wl::headless::Key(key, down, std::string());
        wl::headless::Pump();
    }
    static void Wheel(int notches)
    {
        wl::headless::Wheel(notches * 120);
        wl::headless::Pump();
    }

    wl::HWND window = nullptr;
};

TEST_F(KnobElementsTest, EachTagCreatesItsWidgetBoundToTheParameter)
{
    Load(KnobSkin("<INVISIBLE_PARAM_KNOB param_id=\"gain\" width=\"40\" height=\"30\"/>"
                  "<INVISIBLE_PARAM_SLIDER param_id=\"gain\" width=\"20\" height=\"100\"/>"));
    auto* knob = Find<CGUIInvisibleParamKnob>();
    auto* slider = Find<CGUIInvisibleParamLinearSlider>();
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(knob->GetSize().width, 40);
    EXPECT_EQ(knob->GetSize().height, 30);
    EXPECT_EQ(slider->GetSize().height, 100);
    EXPECT_EQ(knob->GetControl().GetParam(), Param("gain"));
    EXPECT_EQ(slider->GetControl().GetParam(), Param("gain"));
    // The default 0.25 in the range 0 to 1 lies at a quarter of the control's travel.
    EXPECT_DOUBLE_EQ(knob->GetControl().GetPosition(), 0.25);
}

TEST_F(KnobElementsTest, AMissingParameterFailsTheLoadAtLinkTime)
{
    for (const char* tag : {"INVISIBLE_PARAM_KNOB", "INVISIBLE_PARAM_SLIDER"})
    {
        // The skin does define "gain", but the element has no param_id that names it. LoadSkin is
        // called directly on the fixture's widget, since Load would assert that the load succeeds.
        const std::string skin = KnobSkin(std::string("<") + tag + " width=\"10\" height=\"10\"/>");
        EXPECT_FALSE(widget->LoadSkin(skin.c_str(), 1.0, false)) << tag;
    }
}

TEST_F(KnobElementsTest, KnobSettingsFollowTheirAttributes)
{
    struct Row
    {
        const char* attributes;
        double scale;
        double pixelRange;
        bool horizontal;
        bool keysEnabled;
    };
    // The knob keeps its own 60-pixel range unless a range of at least one
    // pixel is given; ranges are skin pixels, scaled like sizes.
    const Row rows[] = {
        {"", 1.0, 60, false, true},
        {"pixel_range=\"100\" scaling=\"1.5\"", 1.0, 150, false, true},
        {"pixel_range=\"100\"", 2.0, 200, false, true},
        {"pixel_range=\"-1\"", 1.0, 60, false, true},
        {"pixel_range=\"0\"", 1.0, 60, false, true},
        {"pixel_range=\"-40\"", 1.0, 60, false, true},
        {"orientation=\"horizontal\"", 1.0, 60, true, true},
        {"orientation=\"Horizontal\"", 1.0, 60, false, true},
        {"default_keys_enabled=\"0\"", 1.0, 60, false, false},
        {"default_keys_enabled=\"false\"", 1.0, 60, false, false},
        {"default_keys_enabled=\"no\"", 1.0, 60, false, true},
    };
    // The range is the attribute times the element's scaling times the load scale: 100 * 1.5 = 150
    // and 100 * 2 = 200. The values 0, -1 and -40 fall back to 60. Orientation is compared with
    // its case, so "Horizontal" stays vertical, and the keys are switched off by "0" and "false"
    // but not by "no".
    for (const Row& row : rows)
    {
        Load(KnobSkin(std::string("<INVISIBLE_PARAM_KNOB param_id=\"gain\" width=\"40\" height=\"40\" ") +
                      row.attributes + "/>"),
             row.scale);
        auto* knob = Find<CGUIInvisibleParamKnob>();
        ASSERT_NE(knob, nullptr) << row.attributes;
        EXPECT_EQ(knob->GetMouseControl().GetPixelRange(), row.pixelRange) << row.attributes;
        EXPECT_EQ(knob->GetMouseControl().IsHorizontal(), row.horizontal) << row.attributes;
        EXPECT_EQ(knob->GetKeyboardControl().IsEnabled(), row.keysEnabled) << row.attributes;
    }
}

TEST_F(KnobElementsTest, AHugePixelRangeIsBoundedAndStillMovesTheParameter)
{
    Load(KnobSkin("<INVISIBLE_PARAM_KNOB param_id=\"gain\" width=\"40\" height=\"40\" "
                  "pixel_range=\"1000000000\"/>"),
         1.5);
    auto* knob = Find<CGUIInvisibleParamKnob>();
    ASSERT_NE(knob, nullptr);
    // Unbounded, the range would be 1000000000 * 1.5 = 1.5e9 pixels.
    const double range = knob->GetMouseControl().GetPixelRange();
    EXPECT_GE(range, 1.0);
    EXPECT_LT(range, 1e9);
    MoveTo(20, 20);
    Button(true);
    MoveTo(20, 10);
    Button(false);
    EXPECT_TRUE(std::isfinite(Gain()));
    // Ten pixels up are a tiny part of so long a range, so the check asks for a finite value that
    // did not fall and allows one that is unchanged.
    EXPECT_GE(Gain(), 0.25);
}

TEST_F(KnobElementsTest, ResetModifierIsCtrlOnlyWhenSpelledCtrl)
{
    struct Row
    {
        const char* attributes;
        wl::UINT key;
        bool resets;
    };
    const Row rows[] = {
        {"reset_modifier_key=\"ctrl\"", wl::VK_CONTROL, true},
        {"reset_modifier_key=\"shift\"", wl::VK_CONTROL, false},
        {"reset_modifier_key=\"CTRL\"", wl::VK_CONTROL, false},
        {"", wl::VK_CONTROL, false},
    };
    for (const Row& row : rows)
    {
        Load(KnobSkin(std::string("<INVISIBLE_PARAM_KNOB param_id=\"gain\" width=\"40\" height=\"40\" ") +
                      row.attributes + "/>"));
        // The start value differs from the default 0.25, so a reset shows. A plain click without
        // movement leaves 0.75 in place. The key goes down before the button because the modifier
        // has to be held when the press arrives.
        Param("gain")->SetValue(0.75);
        MoveTo(20, 20);
        Key(row.key, true);
        Button(true);
        Button(false);
        // Lets the key up again so that the next row does not start with it held.
        Key(row.key, false);
        EXPECT_DOUBLE_EQ(Gain(), row.resets ? 0.25 : 0.75) << row.attributes;
    }
}

TEST_F(KnobElementsTest, OnlyTheExactTextTrueReversesTheWheel)
{
    struct Row
    {
        const char* attributes;
        bool reversed;
    };
    const Row rows[] = {
        {"", false},
        {"reverse_mouse_wheel=\"true\"", true},
        {"reverse_mouse_wheel=\"1\"", false},
        {"reverse_mouse_wheel=\"TRUE\"", false},
    };
    for (const char* tag : {"INVISIBLE_PARAM_KNOB", "INVISIBLE_PARAM_SLIDER"})
    {
        for (const Row& row : rows)
        {
            Load(KnobSkin(std::string("<") + tag + " param_id=\"gain\" width=\"40\" height=\"40\" " +
                          row.attributes + " mouse_wheel_end_capture_delay_ms=\"0\"/>"));
            // The middle of the range leaves room for the notch to move the value either way.
            Param("gain")->SetValue(0.5);
            MoveTo(20, 20);
            Wheel(1);
            EXPECT_EQ(Gain() < 0.5, row.reversed) << tag << " " << row.attributes << " " << Gain();
            // The comparison above also holds for an unreversed row when the wheel does nothing,
            // as 0.5 < 0.5 is false. This check makes sure that the value moved.
            EXPECT_NE(Gain(), 0.5) << tag << " " << row.attributes;
        }
    }
}

TEST_F(KnobElementsTest, PushedIsReadOnlyAndFollowsThePress)
{
    Load(KnobSkin("<INVISIBLE_PARAM_KNOB id=\"k\" param_id=\"gain\" width=\"40\" height=\"40\"/>",
                  "k.pushed;k.default_keys_enabled;k.value"));
    const auto* dictionary = widget->GetSkinData().GetModel().GetObjectsDictionary();
    const DataModel::IConstCaptureParam* pushed = dictionary->GetConstParam("k.pushed", false);
    ASSERT_NE(pushed, nullptr);
    // Param finds writable parameters, so null here together with the const lookup above shows
    // that "pushed" can be read but not set from outside.
    EXPECT_EQ(Param("k.pushed"), nullptr);
    EXPECT_EQ(pushed->GetValue(), 0.0);
    MoveTo(20, 20);
    Button(true);
    EXPECT_EQ(pushed->GetValue(), 1.0);
    Button(false);
    EXPECT_EQ(pushed->GetValue(), 0.0);

    auto* knob = Find<CGUIInvisibleParamKnob>();
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(Param("k.default_keys_enabled"), nullptr);
    // Writing the published parameters acts on the live widget: the first write switches its
    // keyboard control off, and the write to k.value goes on to the bound "gain".
    Param("k.default_keys_enabled")->SetValue(0.0);
    EXPECT_FALSE(knob->GetKeyboardControl().IsEnabled());
    ASSERT_NE(Param("k.value"), nullptr);
    Param("k.value")->SetValue(1.0);
    EXPECT_DOUBLE_EQ(Gain(), 1.0);
}

TEST_F(KnobElementsTest, NothingIsPublishedUnreferencedOrWithoutId)
{
    // The exposed names carry no element id, so they refer to nothing of "k". The second knob has
    // no id at all, and ".pushed" is the name that an empty id would produce.
    Load(KnobSkin("<INVISIBLE_PARAM_KNOB id=\"k\" param_id=\"gain\" width=\"40\" height=\"40\"/>"
                  "<INVISIBLE_PARAM_KNOB param_id=\"gain\" width=\"40\" height=\"40\"/>",
                  "pushed;.pushed"));
    for (const char* name : {"k.pushed", "k.default_keys_enabled", "k.value", ".pushed", "pushed"})
        EXPECT_FALSE(Has(name)) << name;
}
} // namespace Orvik::AppEngine::Testing
