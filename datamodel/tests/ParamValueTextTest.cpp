/*
 * Checks how a value is shown together with its unit and how such a text is read back. Small
 * factories build parameters with an enumeration or an SI-prefix converter, and the tests push
 * them through two free functions that must tell the unit from the converter's own text.
 */
#include "datamodel/objects/ParamValueText.h"
#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/CParamValueToText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Orvik::DataModel::Objects;

std::string ShownText(const IConstParamInfo& info, double value)
{
    const std::unique_ptr<char[]> text(ParamValueToTextWithUnit(info, value));
    // A null result becomes a visible marker, as building std::string from null is undefined.
    return text ? std::string(text.get()) : std::string("<null>");
}

CParamInfo Slope()
{
    // The five items sit at the values 0 to 4, so the value 4 shows as 24.
    return CParamInfo(kParamTypeInteger, 0, 4, 0, "Slope", "dB/oct", "", new CEnumToText("0;6;12;18;24", 0));
}

CParamInfo Frequency()
{
    auto* converter = new CParamValueToText("%.2f", true, "{value}");
    // The blank follows the number even without a prefix: 20 gives "20.00 " and 4000 gives "4.00
    // k".
    converter->SetAddSpaceAfterValue(true);
    return CParamInfo(kParamTypeReal, 20, 22000, 1000, "Freq", "Hz", "", converter);
}

// With SI prefixes: the unit's "m" is no milli.
CParamInfo Time()
{
    return CParamInfo(kParamTypeReal, 1, 1000, 10, "Attack", "ms", "",
                      new CParamValueToText("%.0f", true, "{value}"));
}

TEST(ParamValueText, ShowsTheUnitAfterOneBlank)
{
    EXPECT_EQ(ShownText(Slope(), 4), "24 dB/oct");
    EXPECT_EQ(ShownText(Frequency(), 4000), "4.00 k Hz");
    EXPECT_EQ(ShownText(Frequency(), 20), "20.00 Hz") << "the converter's own blank serves";
    EXPECT_EQ(ShownText(Time(), 500), "500 ms");
    EXPECT_EQ(ShownText(CParamInfo(kParamTypeReal, 0, 1, 0, "Plain"), 0.5), "0.50");
}

TEST(ParamValueText, ReadsTextsWithTheParametersOwnUnit)
{
    struct Case
    {
        CParamInfo info;
        const char* text;
        bool understood;
        double value;
    };
    // For Slope, "24" is the item at 4, while "3" is no item and is read as the value 3. In
    // "500ms" the unit has to go before the number is scaled, or its m would turn 500 into 0.5.
    const Case cases[] = {
        {Slope(), "24 dB/oct", true, 4},
        {Slope(), "24dB/oct", true, 4},
        {Slope(), "24 DB/OCT  ", true, 4},
        {Slope(), "24", true, 4},
        {Slope(), "3", true, 3},
        {Slope(), "dB/oct", false, 0},
        {Frequency(), "4.00 k Hz", true, 4000},
        {Frequency(), "20.00 Hz", true, 20},
        {Frequency(), "1.5k", true, 1500},
        {Time(), "500 ms", true, 500},
        {Time(), "500ms", true, 500},
        {Time(), "abc", false, 0},
    };
    for (const Case& c : cases)
    {
        double value = -1;
        EXPECT_EQ(ParamTextToValue(c.info, c.text, value), c.understood) << c.text;
        if (c.understood)
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}
} // namespace
