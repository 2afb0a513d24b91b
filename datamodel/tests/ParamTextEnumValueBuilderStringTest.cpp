/*
 * Drives an enumeration builder that edits a parameter handed to it from outside. A list of items
 * separated by ';' becomes the parameter's converter and sets its maximum, and the results are
 * read back through the parameter, not through the builder. The order of changes, events and
 * destruction matters, because builder and parameter may each outlive the other.
 */
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CParamTextEnumValueBuilderString.h"
#include "datamodel/objects/CParamValueToText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Orvik::DataModel::Objects;

std::string Show(const IConstParamInfo& info, double value)
{
    char* text = nullptr;
    info.GetValueToText().ValueToText(value, text);
    // ValueToText hands over an array made with new[], so the caller frees it; the returned string
    // is built before owned is destroyed.
    const std::unique_ptr<char[]> owned(text);
    return text;
}

TEST(ParamTextEnumValueBuilderString, ItemsDriveTheConverterAndTheMaximum)
{
    CParamInfo info(kParamTypeInteger, 0, 1, 0);
    CParamTextEnumValueBuilderString builder(info, new CParamValueToText("%.1f", false, "{value}"));
    EXPECT_EQ(Show(info, 1), "1.0") << "the fallback until there are items";
    builder.SetValue("Low;Mid;High");
    // Three items from the minimum 0 take the values 0, 1 and 2.
    EXPECT_EQ(info.GetMax(), 2);
    EXPECT_EQ(Show(info, 1), "Mid");
    builder.SetValue("");
    EXPECT_EQ(Show(info, 1), "1.0");
    EXPECT_EQ(info.GetMax(), 2) << "an empty list leaves the maximum";
    builder.SetValue("A;B;");
    EXPECT_EQ(info.GetMax(), 2) << "a trailing separator adds an empty item";
    builder.SetOutOfBoundsText("n/a");
    EXPECT_EQ(Show(info, 7), "n/a");
}

TEST(ParamTextEnumValueBuilderString, ItemsAreNumberedFromTheRoundedMinimum)
{
    CParamInfo info(kParamTypeInteger, -0.5, 1, 0);
    CParamTextEnumValueBuilderString builder(info);
    // The minimum -0.5 rounds to -1, so A is -1 and B is 0.
    builder.SetValue("A;B");
    EXPECT_EQ(info.GetMax(), 0);
    EXPECT_EQ(Show(info, -1), "A");

    info.SetMin(1);
    EXPECT_EQ(Show(info, 1), "A") << "moving the minimum re-numbers the items";
    EXPECT_EQ(info.GetMax(), 0) << "and keeps the maximum";
}

TEST(ParamTextEnumValueBuilderString, TheValueChangedListenersSeeTheUpdatedParameter)
{
    CParamInfo info(kParamTypeInteger, 0, 1, 0);
    CParamTextEnumValueBuilderString builder(info);
    // No list here gives -1, so a 3 shows that the event came after the maximum changed.
    double seenMax = -1;
    struct Listener : Orvik::Core::ICommand
    {
        Listener(const CParamInfo& i, double& m) : info(i), max(m) {}
        void Execute() override { max = info.GetMax(); }
        const CParamInfo& info;
        double& max;
    } listener(info, seenMax);
    builder.GetValueChangedEvent().Connect(&listener);
    builder.SetValue("a;b;c;d");
    EXPECT_EQ(seenMax, 3);
    // The listener is destroyed before the builder, so it must leave the event first.
    builder.GetValueChangedEvent().RemoveAllOf(&listener);
}

TEST(ParamTextEnumValueBuilderString, DestructionInEitherOrderLeavesNothingDangling)
{
    {
        CCaptureParam param;
        {
            CParamTextEnumValueBuilderString builder(param.GetWritableInfo(),
                                                     new CParamValueToText("%.1f", false, "{value}"));
            builder.SetValue("Low;Mid;High");
        }
        EXPECT_EQ(Show(param.GetInfo(), 2), "High") << "an owned copy of the enumeration";
        param.SetValue(1);
    }
    {
        auto param = std::make_unique<CCaptureParam>();
        CParamTextEnumValueBuilderString builder(param->GetWritableInfo(),
                                                 new CParamValueToText("%.2f", false, "{value}"));
        // Disconnecting comes before the parameter goes, so that the later SetValue no longer has
        // it as a target.
        builder.Disconnect();
        EXPECT_EQ(Show(param->GetInfo(), 1), "1.00") << "an owned copy of the fallback";
        param.reset();
        builder.SetValue("x;y");
    }
}
} // namespace
