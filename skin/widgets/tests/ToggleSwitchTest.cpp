/*
 * Checks a switch that is on while it is held and falls back to off on release. The fixture binds
 * it to a real parameter from 0 to 1 and records captures and values as one compact string, so
 * "[10]" reads as begin, on, off, end. The tests drive it with the pointer, with a held key and by
 * writing the parameter directly, then compare the trace and the picture shown.
 */
#include "skin/widgets/CGUIImageParamToggleSwitch.h"

#include "skin/widgets/tests/TestImages.h"
#include "skin/widgets/tests/TestParams.h"
#include "skin/widgets/tests/WidgetHostFixture.h"

#include "datamodel/objects/ParamValueType.h"
#include "foundation/core/ICommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Controls::Testing::CTestParam;
using Objects::kParamTypeReal;

// Writes "[" at a capture's begin, "]" at its end and the value at each
// change into one trace.
class CParamTrace
{
public:
    // The parameter keeps the addresses of the three listener members, so a trace must stay where
    // it was built and be destroyed before the parameter.
    explicit CParamTrace(CTestParam& param) : m_param(param)
    {
        m_param.GetBeginCaptureEvent().AddListener(&m_begin);
        m_param.GetEndCaptureEvent().AddListener(&m_end);
        m_param.GetValueChangedEvent().AddListener(&m_value);
    }
    ~CParamTrace()
    {
        m_param.GetValueChangedEvent().RemoveAllOf(&m_value);
        m_param.GetEndCaptureEvent().RemoveAllOf(&m_end);
        m_param.GetBeginCaptureEvent().RemoveAllOf(&m_begin);
    }
    // Hands over the text and leaves it empty, so each check sees what happened since the last
    // one.
    std::string Take() { return std::exchange(m_text, std::string()); }

private:
    class CWrite : public Core::ICommand
    {
    public:
        CWrite(CParamTrace& owner, char mark) : m_owner(owner), m_mark(mark) {}
        void Execute() override
        {
            // The mark 'v' is never written itself: it stands for the current value, as '1' from
            // 0.5 upwards and '0' below.
            m_owner.m_text += m_mark == 'v' ? (m_owner.m_param.GetValue() >= 0.5 ? '1' : '0') : m_mark;
        }

    private:
        CParamTrace& m_owner;
        char m_mark;
    };

    CTestParam& m_param;
    std::string m_text;
    CWrite m_begin{*this, '['};
    CWrite m_end{*this, ']'};
    CWrite m_value{*this, 'v'};
};

// A switch of 40 × 30 at (200, 50), its centre at (220, 65); (300, 200) is
// outside it.
class ToggleSwitchTest : public WidgetHostTest
{
protected:
    void SetUp() override
    {
        WidgetHostTest::SetUp();
        toggle = &Add(new CGUIImageParamToggleSwitch(&param), 200, 50, 40, 30);
        // Each state gets its own picture, differing in the lowest bits of the colour.
        for (int state = 0; state < PushableWidget::kStateCount; ++state)
            toggle->GetImages().SetImage(static_cast<PushableWidget::EStateValue>(state),
                                         SolidPicture(40, 30, 0xFF000000u + state), nullptr);
    }
    void TearDown() override
    {
        root->RemoveAllChildren();
        WidgetHostTest::TearDown();
    }

    CTestParam param{kParamTypeReal, 0, 1, 0};
    // Declared after the parameter, so it is destroyed first and can still remove its listeners.
    CParamTrace trace{param};
    CGUIImageParamToggleSwitch* toggle = nullptr;
};

// Leaving the switch while pressed turns it off and ends the capture; coming back before the
// release starts a new one. Out and back in therefore gives "[10][10]", while releasing outside
// adds nothing to "[10]".
TEST_F(ToggleSwitchTest, OnWhileHeldWithOneCapturePerOnPeriod)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<int, int>> path; // press at the first point, release at the last
        const char* trace;
    } rows[] = {{"click", {{220, 65}, {220, 65}}, "[10]"},
                {"out and back in", {{220, 65}, {300, 200}, {225, 70}}, "[10][10]"},
                {"out and release outside", {{220, 65}, {300, 200}}, "[10]"}};
    for (const auto& row : rows)
    {
        auto point = row.path.begin();
        MoveTo(point->first, point->second);
        Button(0, true);
        EXPECT_EQ(toggle->GetImages().GetShownState(), PushableWidget::kPushed) << row.name;
        for (++point; point != row.path.end(); ++point)
            MoveTo(point->first, point->second);
        Button(0, false);
        EXPECT_EQ(trace.Take(), row.trace) << row.name;
        EXPECT_EQ(param.GetValue(), 0.0) << row.name;
        EXPECT_FALSE(toggle->GetUserControl().IsOn()) << row.name;
    }
}

TEST_F(ToggleSwitchTest, HeldEnterStaysOnUntilTheKeyUp)
{
    MoveTo(220, 65);
    // Repeated key-downs without a key-up stand for a held key; they must not open further
    // captures or write the value again.
    for (int repeat = 0; repeat < 5; ++repeat)
    {
        Key(wl::VK_RETURN, true);
        EXPECT_EQ(param.GetValue(), 1.0);
    }
    Key(wl::VK_RETURN, false);
    EXPECT_EQ(trace.Take(), "[10]");
    toggle->GetUserControl().SetEnabled(false);
    Press(wl::VK_RETURN);
    EXPECT_EQ(trace.Take(), "");
}

TEST_F(ToggleSwitchTest, AutomationRightButtonAndWheelShowNoPush)
{
    MoveTo(220, 65);
    // A value of 1 written from outside turns the parameter on but must not look like a press.
    param.SetValue(1.0);
    EXPECT_NE(toggle->GetImages().GetShownState(), PushableWidget::kPushed);
    param.SetValue(0.0);
    // Drops what the two direct writes recorded, so the last check covers the right button and the
    // wheel alone.
    trace.Take();
    Button(1, true);
    Button(1, false);
    Wheel(2);
    EXPECT_EQ(trace.Take(), "");
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
