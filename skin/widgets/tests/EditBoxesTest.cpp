/*
 * Drives two edit boxes in a headless window, one bound to a numeric parameter and one to a string
 * object, and checks how typed text reaches what they are bound to. Input goes in through the
 * toolkit's headless calls and is pumped before results are read from both the box and its bound
 * object. An event recorder shows the order of gestures and changes. The numeric box is left after
 * typing, with or without Enter, while the string box is checked while it still has the focus.
 */
#include "skin/widgets/CGUISysParamTextEditBox.h"
#include "skin/widgets/CGUISysStringEditBox.h"

#include "skin/widgets/tests/EventRecorder.h"
#include "skin/widgets/tests/TestParams.h"

#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/ParamValueType.h"
#include "gui/controls/tests/ControlsTestFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Controls::Testing::CEventRecorder;
using Controls::Testing::CTestParam;
using Objects::kParamTypeReal;

class EditBoxesTest : public GUI::Widgets::Testing::ControlsTest
{
protected:
    // ASSERT_TRUE returns from this helper alone, so a box that can't be created records a failure
    // but does not stop the calling test.
    template <class Box> void Create(Box& box)
    {
        box.SetPosition({10, 10});
        box.SetSize({120, 30});
        ASSERT_TRUE(box.CreateInWidget(m_host));
        wl::headless::Pump();
    }
    static void Type(const char* text)
    {
        wl::headless::TypeText(text);
        wl::headless::Pump();
    }
    // Moves the focus to the top window, then pumps, so the box has handled its focus loss before
    // the test reads any result.
    void LeaveBox()
    {
        wl::SetFocus(m_top);
        wl::headless::Pump();
    }
};

struct TypedRow
{
    const char* typed;
    bool enter;
    double value;
    const char* shown;
};

TEST_F(EditBoxesTest, ParamBoxShowsTheParametersFormattedAnswer)
{
    // The parameter runs from 0 to 10 and starts at 3. So 250 ends at 10, -4 ends at 0, and text
    // that is no number leaves 3, with or without Enter.
    const TypedRow rows[] = {{"7", true, 7.0, "7.00"},
                             {"250", true, 10.0, "10.00"},
                             {"-4", false, 0.0, "0.00"},
                             {"abc", false, 3.0, "3.00"},
                             {"abc", true, 3.0, "3.00"}};
    for (const TypedRow& row : rows)
    {
        SCOPED_TRACE(row.typed);
        // A new parameter for each row, so no row starts from the value the last one left. The
        // recorder is declared after it and so destroyed first, while the events it must leave
        // still exist.
        CTestParam param(kParamTypeReal, 0, 10, 3);
        CEventRecorder log;
        log.Listen(param.GetBeginCaptureEvent(), "begin");
        log.Listen(param.GetEndCaptureEvent(), "end");
        auto box = std::make_unique<CGUISysParamTextEditBox>(&param);
        Create(*box);
        EXPECT_STREQ(box->GetText(), "3.00");
        box->SetFocus(true);
        wl::headless::Pump();
        // Selecting everything makes the typed text replace "3.00" instead of joining it.
        box->SelectAll();
        Type(row.typed);
        if (row.enter)
            Press(wl::VK_RETURN, "\r");
        LeaveBox();
        EXPECT_DOUBLE_EQ(param.GetValue(), row.value);
        EXPECT_STREQ(box->GetText(), row.shown);
        // Focusing and leaving give one begin and end pair; Enter adds a second one.
        EXPECT_EQ(log.Take(), row.enter ? "begin end begin end" : "begin end");
        box.reset();
    }
}

TEST_F(EditBoxesTest, FocusWithoutTypingOnlyBracketsAGesture)
{
    CTestParam param(kParamTypeReal, 0, 10, 3);
    CEventRecorder log;
    log.Listen(param.GetBeginCaptureEvent(), "begin");
    log.Listen(param.GetEndCaptureEvent(), "end");
    log.Listen(param.GetValueChangedEvent(), "changed");
    // Starts unbound, so the text is empty until Connect fills it in, without a pump. The missing
    // "changed" in the log shows that leaving with untouched text writes nothing back.
    CGUISysParamTextEditBox box(nullptr);
    Create(box);
    EXPECT_STREQ(box.GetText(), "");
    box.GetBinding().Connect(&param);
    EXPECT_STREQ(box.GetText(), "3.00");
    box.SetFocus(true);
    wl::headless::Pump();
    LeaveBox();
    EXPECT_EQ(log.Take(), "begin end");
}

TEST_F(EditBoxesTest, StringBoxWritesOnEveryChange)
{
    Objects::CCaptureString text("");
    CEventRecorder log;
    log.Listen(text.GetValueChangedEvent(), "changed");
    CGUISysStringEditBox box(&text);
    Create(box);
    box.SetFocus(true);
    wl::headless::Pump();
    Type("ab");
    EXPECT_STREQ(text.GetValue(), "ab");
    // Two characters in one call still give two changes, and both arrive before the box loses the
    // focus.
    EXPECT_EQ(log.Take(), "changed changed");
    LeaveBox();
    text.SetValue("elsewhere");
    EXPECT_STREQ(box.GetText(), "elsewhere");
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
