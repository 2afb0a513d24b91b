/*
 * Covers the elements that let the user edit a string or a parameter: text fields, text controls
 * and edit boxes. Each test builds a skin around the parameter 'gain' and the string 'title',
 * loads it through the fixture and finds the created widget by its type. It then checks the
 * widget's binding, size, colours and mouse settings, or the native edit controls under the top
 * window. The last test removes the skin while an edit dialog is still open.
 */
#include "skin/ui/tests/ElementsFixture.h"

#include "skin/widgets/CGUIParamTextControl.h"
#include "skin/widgets/CGUIStringEditableViewer.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/core/WindowTree.h"

#include <gmock/gmock.h>

#include <cstring>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::GUIWidgets::CGUIParamTextControl;
using DataModel::GUIWidgets::CGUIStringEditableViewer;
namespace PushableWidget = DataModel::GUIWidgets::PushableWidget;

std::string EditableTextSkin(const std::string& elements, const std::string& exposed = "none")
{
    return "<SKIN width=\"300\" height=\"200\"><EXPOSED_OBJECTS object_ids=\"" + exposed +
           "\"/><PARAM id=\"gain\" max=\"1\" default=\"0.25\"/><STRING id=\"title\" default=\"Hall\"/>" +
           elements + "</SKIN>";
}

// The texts of the "Edit" windows under the parent, depth first.
void EditTexts(wl::HWND parent, std::vector<std::string>& texts)
{
    // GW_CHILD gives the first child and GW_HWNDNEXT the next sibling. A window without children
    // ends the recursion, since the loop then never starts.
    for (wl::HWND child = wl::GetWindow(parent, wl::GW_CHILD); child != nullptr;
         child = wl::GetWindow(child, wl::GW_HWNDNEXT))
    {
        char name[32] = {};
        wl::GetClassName(child, name, sizeof name);
        // The class name must match exactly, including its case.
        if (std::strcmp(name, "Edit") == 0)
        {
            // Longer texts are cut to 63 characters, which is ample for the values used here.
            char text[64] = {};
            wl::GetWindowText(child, text, sizeof text);
            texts.push_back(text);
        }
        EditTexts(child, texts);
    }
}
} // namespace

class TextControlElementsTest : public ElementsTest
{
protected:
    std::vector<std::string> Edits()
    {
        std::vector<std::string> texts;
        EditTexts(top, texts);
        return texts;
    }
};

TEST_F(TextControlElementsTest, TextFieldAndTextControlAreBoundAndSized)
{
    Load(EditableTextSkin("<TEXT_FIELD string_id='title' width='80' height='20'/>"
                          "<PARAM_TEXT_CONTROL param_id='gain' content='{value} dB' width='60'/>"));
    auto* field = FindOne<CGUIStringEditableViewer>();
    auto* control = FindOne<CGUIParamTextControl>();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(field->GetControl().GetValue(), "Hall");
    EXPECT_EQ(field->GetSize().width, 80);
    EXPECT_EQ(field->GetSize().height, 20);
    // The control must hold the skin's own parameter object, which is why changing 'gain' below
    // shows in its text.
    EXPECT_EQ(control->GetControl().GetParam(), Param("gain"));
    EXPECT_EQ(control->GetSize().width, 60);
    // No height was given, so the control has to find one itself.
    EXPECT_GT(control->GetSize().height, 0);
    // The default of 0.25 appears with one decimal, as "0.2". The text follows the parameter
    // without a new load.
    EXPECT_STREQ(control->GetViewer().GetValue(), "0.2 dB");
    Param("gain")->SetValue(0.5);
    EXPECT_STREQ(control->GetViewer().GetValue(), "0.5 dB");
}

TEST_F(TextControlElementsTest, EditBoxesShowTheirValuesInNativeEditControls)
{
    Load(EditableTextSkin(
        "<TEXT_EDIT_BOX string_id='title' width='80' height='20'/>"
        "<PARAM_TEXT_EDIT_BOX param_id='gain' content='{value} dB' width='60' height='20'/>"));
    const std::vector<std::string> texts = Edits();
    // The order of native windows is no part of the contract, so the two texts may come in either
    // order.
    EXPECT_THAT(texts, ::testing::UnorderedElementsAre("Hall", "0.2 dB"));
}

TEST_F(TextControlElementsTest, TextControlColoursFollowTheirStateChain)
{
    struct Row
    {
        const char* attributes;
        // Disabled, normal, focus, hover, pushed as "#RRGGBB" red bytes.
        int red[PushableWidget::kStateCount];
    };
    // A state without a colour of its own takes another's: pushed takes focus, focus takes hover,
    // and hover and disabled take the normal colour. With hover 0x20 and focus 0x30, pushed
    // becomes 0x30. In the last row the colour lacks its '#' and is ignored, so hover falls back
    // to 0x10.
    const Row rows[] = {
        {"", {0x10, 0x10, 0x10, 0x10, 0x10}},
        {"text_color_hover='#200000'", {0x10, 0x10, 0x20, 0x20, 0x20}},
        {"text_color_hover='#200000' text_color_focus='#300000'", {0x10, 0x10, 0x30, 0x20, 0x30}},
        {"text_color_disabled='#400000' text_color_pushed='#500000'", {0x40, 0x10, 0x10, 0x10, 0x50}},
        {"text_color_hover='200000'", {0x10, 0x10, 0x10, 0x10, 0x10}},
    };
    for (const Row& row : rows)
    {
        Load(EditableTextSkin(std::string("<PARAM_TEXT_CONTROL param_id='gain' text_color='#100000' ") +
                              row.attributes + "/>"));
        auto* control = FindOne<CGUIParamTextControl>();
        ASSERT_NE(control, nullptr);
        for (int state = 0; state < PushableWidget::kStateCount; ++state)
        {
            control->GetState().SetValue(static_cast<PushableWidget::EStateValue>(state));
            EXPECT_EQ(control->GetTextGraphics().GetTextDrawer().GetTextColor().red, row.red[state])
                << row.attributes << " state " << state;
        }
    }
}

TEST_F(TextControlElementsTest, TextControlInputSettingsFollowTheirAttributes)
{
    struct Row
    {
        const char* attributes;
        double scale;
        int pixelRange;
        bool horizontal;
    };
    // The range is pixel_range times scaling, so 100 * 1.5 gives 150. The negative range falls
    // back to 60, and the skin's scale of 2 does not change that. The orientation must be spelled
    // exactly, so "Horizontal" has no effect.
    const Row rows[] = {
        {"", 1.0, 60, false},
        {"pixel_range='100' scaling='1.5'", 1.0, 150, false},
        {"pixel_range='-1'", 2.0, 60, false},
        {"orientation='horizontal'", 1.0, 60, true},
        {"orientation='Horizontal'", 1.0, 60, false},
    };
    for (const Row& row : rows)
    {
        Load(EditableTextSkin(std::string("<PARAM_TEXT_CONTROL param_id='gain' ") + row.attributes + "/>"),
             row.scale);
        auto* control = FindOne<CGUIParamTextControl>();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetMouseControl().GetPixelRange(), row.pixelRange) << row.attributes;
        EXPECT_EQ(control->GetMouseControl().IsHorizontal(), row.horizontal) << row.attributes;
    }
}

TEST_F(TextControlElementsTest, TheTextControlPublishesItsValueAndFont)
{
    // The control's values are requested by name through EXPOSED_OBJECTS, using its id 't' as the
    // prefix.
    Load(EditableTextSkin("<PARAM_TEXT_CONTROL id='t' param_id='gain'/>", "t.value;t.font_size"));
    ASSERT_NE(Param("t.value"), nullptr);
    // Writing the published value must reach the bound parameter, so 't.value' works in both
    // directions.
    Param("t.value")->SetValue(1.0);
    EXPECT_DOUBLE_EQ(Param("gain")->GetValue(), 1.0);
    EXPECT_TRUE(Has("t.font_size"));
}

TEST_F(TextControlElementsTest, ASkinGoesWhileTheTextFieldsDialogIsOpen)
{
    // Covers both ways out: the widget destroyed directly, and the skin unloaded first and the
    // widget destroyed after it.
    for (const bool unload : {false, true})
    {
        Load(EditableTextSkin("<TEXT_FIELD string_id='title' width='80' height='20'/>"));
        MoveOnto(*FindAll<GUI::ILightWidget>().at(0), 10, 10);
        wl::headless::AdvanceClock(1000);
        wl::headless::DoubleClick();
        wl::headless::Pump();
        auto* field = FindOne<CGUIStringEditableViewer>();
        ASSERT_NE(field, nullptr);
        // Without an open dialog the rest of the round would prove nothing, so this ends the test
        // at once.
        ASSERT_NE(field->GetFineEditDialog(), nullptr);
        if (unload)
            widget->UnloadSkin();
        widget.reset();
        // Runs the messages still queued after the widget is gone. Nothing is compared here; the
        // round passes if handling them does no harm.
        wl::headless::Pump();
    }
}
} // namespace Orvik::AppEngine::Testing
