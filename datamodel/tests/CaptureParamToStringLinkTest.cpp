/*
 * Checks how a parameter is turned into text through a template, and how a link keeps a string
 * capture up to date with that text. The first tests drive the renderer directly with a parameter
 * described as "Gain" in dB. The later ones connect a parameter to a string and read the string
 * after each change of value, description, template or enabled state. Listener counters confirm
 * which changes fire and that a destroyed link leaves no listener behind.
 */
#include "datamodel/links/CCaptureParamToStringLink.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/CParamValueToText.h"
#include "datamodel/tests/CFakeMetadata.h"
#include "datamodel/tests/LinkTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::Testing::CCountedParam;
using Orvik::DataModel::Testing::CFakeMetadata;
using Orvik::DataModel::Testing::NotificationCounter;

std::string Render(CParamDataToText& renderer, CCaptureParam& param)
{
    // Convert hands back an array through the pointer. The unique_ptr frees it after the returned
    // string has been built from it, so the copy is complete before the delete.
    char* text = nullptr;
    renderer.Convert(param, &text);
    const std::unique_ptr<char[]> owned(text);
    return text;
}

// Gain in [0, 10] dB at 3.5, shown by its converter with one decimal.
void Describe(CCaptureParam& param)
{
    CParamInfo& info = param.GetWritableInfo();
    info.SetName("Gain");
    info.SetDescription("Input gain");
    info.SetUnit("dB");
    info.SetDefaultValue(1.0);
    info.SetValueToText(new CParamValueToText("%.1f", false, "{value}"), true);
}

TEST(ParamDataToText, TokenTable)
{
    struct Case
    {
        const char* textTemplate;
        const char* expected;
    };
    // {value}, {min}, {max} and {default} use the renderer's own "%.2f", so 3.5 gives 3.50, while
    // {text_value} and {as_string} use the parameter's "%.1f" converter and give 3.5. A doubled
    // brace yields one literal brace, and unknown or unclosed tokens stay as written.
    const Case cases[] = {
        {"{name}: {value} {unit}", "Gain: 3.50 dB"},
        {"{min} to {max}, default {default}", "0.00 to 10.00, default 1.00"},
        {"{comment}", "Input gain"},
        {"{text_value}|{as_string}", "3.5|3.5 dB"},
        {"{display_name}", "Gain"},
        {"{{value}", "{value}"},
        {"a{b", "a{b"},
        {"{foo}", "{foo}"},
        {"{{", "{"},
        {"{}x{", "{}x{"},
        {"", ""},
        {"plain", "plain"},
    };
    CCountedParam param(0, 10, 3.5);
    Describe(*param);
    CParamDataToText renderer("%.2f", false, "");
    for (const Case& c : cases)
    {
        renderer.SetTemplate(c.textTemplate);
        EXPECT_EQ(Render(renderer, *param), c.expected) << c.textTemplate;
    }
}

TEST(ParamDataToText, DisplayNameFromTheMetadata)
{
    CCountedParam param(0, 10, 3.5);
    Describe(*param);
    CFakeMetadata metadata;
    metadata.SetString("display_name", "Input Gain");
    param->GetWritableInfo().SetMetaData(&metadata);
    CParamDataToText renderer("%.1f", false, "{display_name}");
    // Taken after the description has received the metadata, so an equal count afterwards shows
    // that rendering leaves no extra metadata object alive.
    const int live = CFakeMetadata::liveCount;
    EXPECT_EQ(Render(renderer, *param), "Input Gain");
    EXPECT_EQ(CFakeMetadata::liveCount, live);
}

TEST(ParamDataToText, ChangesFireTheChangedEvent)
{
    CParamDataToText renderer("%.1f", false, "{value}");
    NotificationCounter changed(renderer.GetChangedEvent());
    // Setting the template it already has is no change, so the count stays at 0.
    renderer.SetTemplate("{value}");
    EXPECT_EQ(changed.count, 0);
    renderer.SetTemplate("{max}");
    EXPECT_EQ(changed.count, 1);
    renderer.GetNumberConverter().SetUseSuffix(true);
    EXPECT_EQ(changed.count, 2);
}

TEST(CaptureParamToStringLink, RendersValueAndDescriptionChanges)
{
    CCountedParam param(0, 20, 12.5);
    Describe(*param);
    CCaptureString text;
    CCaptureParamToStringLink link(param.get(), &text);
    EXPECT_EQ(std::string(text.GetValue()), "12.5 dB") << "written at construction";

    param->SetValue(4);
    EXPECT_EQ(std::string(text.GetValue()), "12.5 dB") << "disabled: value changes wait";
    link.SetEnabled(true);
    EXPECT_EQ(std::string(text.GetValue()), "4.0 dB");
    param->SetValue(5);
    EXPECT_EQ(std::string(text.GetValue()), "5.0 dB");

    link.SetEnabled(false);
    link.GetDataToText().SetTemplate("{name} [{min}, {max}]");
    EXPECT_EQ(std::string(text.GetValue()), "Gain [0.0, 20.0]") << "template changes render while disabled";
    // The link is still disabled here: description changes render, unlike the value change to 4
    // above.
    param->GetWritableInfo().SetMax(30);
    EXPECT_EQ(std::string(text.GetValue()), "Gain [0.0, 30.0]");
}

TEST(CaptureParamToStringLink, ModifyOnlyRendersValueChangesOnly)
{
    CCountedParam param(0, 20, 2);
    Describe(*param);
    CCaptureString text("untouched");
    // The source is null at construction and joins after modify-only is set, because a link built
    // with a source writes its text at once and would overwrite "untouched".
    CCaptureParamToStringLink link(nullptr, &text);
    link.SetModifyOnly(true);
    link.SetSource(param.get());
    link.SetEnabled(true);
    link.GetDataToText().SetTemplate("{value}");
    param->GetWritableInfo().SetMax(30);
    EXPECT_EQ(std::string(text.GetValue()), "untouched");
    param->SetValue(3);
    EXPECT_EQ(std::string(text.GetValue()), "3.0");
}

TEST(CaptureParamToStringLink, DestructionRemovesEveryListener)
{
    CCountedParam param(0, 20, 2);
    CCaptureString text;
    {
        CCaptureParamToStringLink link(param.get(), &text);
        link.SetEnabled(true);
    }
    // Counting starts after the link is gone, so its own earlier writes are not included.
    NotificationCounter changed(text.GetValueChangedEvent());
    param->SetValue(3);
    param->GetWritableInfo().SetMax(30);
    EXPECT_EQ(changed.count, 0);
}
} // namespace
