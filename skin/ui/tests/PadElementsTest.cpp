/*
 * Loads skins that hold one parameter pad and checks how its axes are bound, warned about, scaled,
 * published and enabled. Each case goes through LoadPad, which builds a fresh skin around the pad
 * markup, and First, which finds the resulting widget by its C++ type. The pads are then compared
 * with the parameters in the host's model, and the warnings with those the fixture's log recorded.
 */
#include "skin/ui/tests/SkinUITestSupport.h"

#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/widgets/CGUIInvisibleParamPad.h"
#include "skin/widgets/CGUIParamMouseCoordinates.h"
#include "skin/widgets/CParamScratchPad.h"

namespace Orvik::AppEngine::Testing
{
using DataModel::GUIWidgets::CGUIParamMouseCoordinates;
using DataModel::GUIWidgets::CParamScratchPad;

class PadElementsTest : public SkinUIFactoryTest
{
public:
    // Clearing both the skin data and the log makes each call independent, so the table tests can
    // load one row after another and count only that row's warnings. The three parameters are
    // declared ahead of the pad that refers to them.
    bool LoadPad(const std::string& elements)
    {
        host.data.Clear();
        log.entries.clear();
        return Load(
            "<SKIN><PARAM id=\"px\" max=\"1\"/><PARAM id=\"py\" max=\"1\"/><PARAM id=\"pz\" max=\"1\"/>" +
            elements + "</SKIN>");
    }
    // Looks at the direct children of the root only, not at deeper descendants, and gives null
    // when none has the type. The result is a plain pointer into the widget tree, so it must not
    // be used after the next LoadPad.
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
    // '1' when the control is bound to the parameter (an unreferenced
    // parameter is not even in the model).
    char Bound(const void* bound, const char* id)
    {
        const void* param = host.data.GetModel().GetObjectsDictionary()->GetParam(id, false);
        // The null test matters: an unreferenced parameter is looked up as null, and an unbound
        // control would then compare equal to it and be reported as bound.
        return bound != nullptr && bound == param ? '1' : '0';
    }
};

TEST_F(PadElementsTest, PadsBindPresentAxesOnlyAndWarnWithoutAny)
{
    struct Row
    {
        const char* element;
        const char* warning;
        const char* bound; // per axis x, y, z: '1' bound
    };
    // The string has one character per axis the pad offers, two for XY and three for XYZ. For
    // example, a scratch pad with only px and pz gives "101".
    const Row rows[] = {
        {"<XY_PARAM_PAD/>", "XY_PARAM_PAD, not connected to any parameter (x or y)", "00"},
        {"<XY_PARAM_PAD y_param_id=\"py\"/>", nullptr, "01"},
        {"<XY_PARAM_PAD x_param_id=\"px\" y_param_id=\"py\"/>", nullptr, "11"},
        {"<XYZ_PARAM_SCRATCH_PAD/>", "XYZ_PARAM_SCRATCH_PAD, not connected to any parameter (x, y or z)",
         "000"},
        {"<XYZ_PARAM_SCRATCH_PAD y_param_id=\"py\"/>", nullptr, "010"},
        {"<XYZ_PARAM_SCRATCH_PAD x_param_id=\"px\" z_param_id=\"pz\"/>", nullptr, "101"},
    };
    for (const Row& row : rows)
    {
        ASSERT_TRUE(LoadPad(row.element)) << row.element;
        int warnings = 0;
        // All warnings are counted, not just the expected text, so an additional or different
        // warning also fails the row.
        for (const CRecordingLog::Entry& entry : log.entries)
            warnings += entry.level == Core::IMessageLog::WarningLevel ? 1 : 0;
        EXPECT_EQ(warnings, row.warning != nullptr ? 1 : 0) << row.element;
        if (row.warning != nullptr)
            EXPECT_EQ(Count(row.warning), 1) << row.element;
        std::string bound;
        // The pad type that is not in the skin adds nothing. If neither type is found the string
        // stays empty and the comparison below fails, so a missing widget cannot pass unnoticed.
        if (auto* pad = First<CGUIParamMouseCoordinates>())
        {
            bound += Bound(pad->GetXControl().GetParam(), "px");
            bound += Bound(pad->GetYControl().GetParam(), "py");
        }
        if (auto* pad = First<CParamScratchPad>())
        {
            bound += Bound(pad->GetXControl().GetParam(), "px");
            bound += Bound(pad->GetYControl().GetParam(), "py");
            bound += Bound(pad->GetZControl().GetParam(), "pz");
        }
        EXPECT_EQ(bound, row.bound) << row.element;
    }
}

TEST_F(PadElementsTest, ScratchPadRangesAreScaledAndPublishedWithItsPushedState)
{
    ASSERT_TRUE(
        LoadPad("<EXPOSED_OBJECTS object_ids=\"s.x_pixel_range;s.z_pixel_range;s.pushed;s.y_value\"/>"
                "<XYZ_PARAM_SCRATCH_PAD id=\"s\" x_param_id=\"px\" y_param_id=\"py\" x_pixel_range=\"100\" "
                "y_pixel_range=\"0\" z_pixel_range=\"1000000000\" scaling=\"1.5\"/>"));
    auto* pad = First<CParamScratchPad>();
    ASSERT_NE(pad, nullptr);
    // The attribute is given before scaling: 100 * 1.5 = 150.
    EXPECT_EQ(pad->GetXPixelRange(), 150);
    // A range of 0 leaves the pad's own default in place. The expected number is read from a pad
    // built without a skin, so the test does not repeat the constant.
    const int ownY = CParamScratchPad(nullptr, nullptr, nullptr, nullptr).GetYPixelRange();
    EXPECT_EQ(pad->GetYPixelRange(), ownY);
    // An oversized range is cut down to something usable. Only the bounds are checked, so the
    // exact limit may change without breaking the test.
    EXPECT_GE(pad->GetZPixelRange(), 1);
    EXPECT_LT(pad->GetZPixelRange(), 1000000000);
    const auto* dictionary = host.data.GetModel().GetObjectsDictionary();
    DataModel::ICaptureParam* range = dictionary->GetParam("s.x_pixel_range", false);
    ASSERT_NE(range, nullptr);
    // A value set through the published parameter is taken as it is, without the 1.5 scaling: 400
    // stays 400 and does not become 600.
    range->SetValue(400.0);
    EXPECT_EQ(pad->GetXPixelRange(), 400);
    // The pushed state is published read-only: the const lookup finds it while the lookup for a
    // writable parameter gives null.
    EXPECT_NE(dictionary->GetConstParam("s.pushed", false), nullptr);
    EXPECT_EQ(dictionary->GetParam("s.pushed", false), nullptr);
    ASSERT_NE(dictionary->GetParam("s.y_value", false), nullptr);
    // Writing the pad's published y value must reach the parameter bound to that axis.
    dictionary->GetParam("s.y_value", false)->SetValue(1.0);
    EXPECT_EQ(dictionary->GetParam("py", false)->GetValue(), 1.0);
}
} // namespace Orvik::AppEngine::Testing

namespace Orvik::AppEngine::Testing
{
TEST_F(PadElementsTest, ClickPadSwitchesAbsentAxesOffAndPresentOnesFollowTheirEnabledRule)
{
    const struct
    {
        const char* attributes;
        const char* enabled; // x, y, z
        int warnings;
    } rows[] = {
        {"y_param_id=\"py\"", "010", 0},
        {"x_param_id=\"px\" x_enabled=\"0\" z_param_id=\"pz\"", "001", 0},
        {"x_param_id=\"px\" y_param_id=\"py\" z_param_id=\"pz\" y_enabled=\"false\" z_enabled=\"no\"", "101",
         0},
        {"", "000", 1},
    };
    for (const auto& row : rows)
    {
        ASSERT_TRUE(LoadPad(std::string("<XYZ_PARAM_CLICK_PAD ") + row.attributes + "/>")) << row.attributes;
        auto* pad = First<DataModel::GUIWidgets::CGUIInvisibleParamPad>();
        ASSERT_NE(pad, nullptr) << row.attributes;
        std::string enabled;
        // The order x, y, z must match the order of the characters in the expected string.
        for (auto* control : {&pad->GetXControl(), &pad->GetYControl(), &pad->GetZControl()})
            enabled += control->IsEnabled() ? '1' : '0';
        EXPECT_EQ(enabled, row.enabled) << row.attributes;
        EXPECT_EQ(Count("XYZ_PARAM_CLICK_PAD, not connected to any parameter (x, y or z)"), row.warnings)
            << row.attributes;
    }
}
} // namespace Orvik::AppEngine::Testing
