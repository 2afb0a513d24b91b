/*
 * Checks the description of a parameter: type, range, default value and unit, plus the converter
 * that formats values and the mapper between values and positions. Converter and mapper can be
 * built in, borrowed or owned, and much of the testing is about what a copy does with them. The
 * rest covers when setters notify, how NaN is treated, and how values from outside are brought
 * into range.
 */
#include "datamodel/objects/CLogPositionMapper.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/CParamValueToText.h"
#include "datamodel/objects/ToParamRange.h"
#include "datamodel/tests/CFakeMetadata.h"
#include "datamodel/tests/NotificationCounter.h"
#include "datamodel/tests/QuietNaN.h"
#include "datamodel/tests/ValueTextTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::Testing::CFakeMetadata;
using Orvik::DataModel::Testing::NotificationCounter;
using Orvik::DataModel::Testing::TextOf;

// The built-in converter rounds for integers and booleans and prints two decimals for reals. A
// type it does not know, such as 7, is formatted like a real.
TEST(ParamInfo, DefaultConverterFormatsByType)
{
    EXPECT_EQ(TextOf(CParamInfo(kParamTypeInteger, 0, 10, 0).GetValueToText(), 2.7), "3");
    EXPECT_EQ(TextOf(CParamInfo(kParamTypeReal, 0, 10, 0).GetValueToText(), 2.7), "2.70");
    EXPECT_EQ(TextOf(CParamInfo(kParamTypeBoolean, 0, 1, 0).GetValueToText(), 0.7), "1");
    EXPECT_EQ(TextOf(CParamInfo(7, 0, 1, 0).GetValueToText(), 0.7), "0.70");
    const CParamInfo plain;
    EXPECT_EQ(plain.GetType(), kParamTypeReal);
    EXPECT_STREQ(plain.GetUnit(), "");
}

// Setting a number to what it already is, or to NaN, is ignored without a notification. The unit
// notifies even when unchanged, which accounts for 1; the four real changes bring the count to 5.
TEST(ParamInfo, NumericSettersNotifyOnlyOnRealChanges)
{
    CParamInfo info(kParamTypeReal, 0, 10, 5, "p", "dB");
    NotificationCounter counter(info.GetEventProvider());
    info.SetMin(0);
    info.SetMin(kNaN);
    info.SetMax(10);
    info.SetMax(kNaN);
    info.SetDefaultValue(5);
    info.SetDefaultValue(kNaN);
    info.SetType(kParamTypeReal);
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(info.GetMin(), 0);
    info.SetUnit("dB");
    EXPECT_EQ(counter.count, 1) << "text setters always notify";
    info.SetMin(-1);
    info.SetMax(20);
    info.SetDefaultValue(1);
    info.SetType(kParamTypeInteger);
    EXPECT_EQ(counter.count, 5);
}

// A comparison with NaN is never true for equality, so a held NaN must not make the setter believe
// that nothing changed. The mapper follows the repaired range: (2 - 1) / (3 - 1) = 0.5.
TEST(ParamInfo, HeldNaNCanAlwaysBeReplaced)
{
    CParamInfo info(kParamTypeReal, kNaN, kNaN, kNaN);
    NotificationCounter counter(info.GetEventProvider());
    info.SetMin(1);
    info.SetMax(3);
    info.SetDefaultValue(2);
    EXPECT_EQ(counter.count, 3);
    EXPECT_EQ(info.GetMin(), 1);
    EXPECT_EQ(info.GetMax(), 3);
    EXPECT_EQ(info.GetDefaultValue(), 2);
    EXPECT_DOUBLE_EQ(info.GetPositionMapper().ValueToPosition(2), 0.5);
}

// Finite values are clamped, while NaN and both infinities fall back to the default: -inf gives
// 100 for the first range, not its minimum 0. Limits given in reverse order still clamp, so 150
// becomes 100 and -5 becomes 0. When the default is NaN too, the result is 0 for [-1, 1].
TEST(ParamInfo, ValuesFromOutsideBecomeFiniteAndInRange)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const CParamInfo wet(kParamTypeReal, 0, 100, 100);
    const CParamInfo reversed(kParamTypeReal, 100, 0, 25);
    const CParamInfo badDefault(kParamTypeReal, -1, 1, kNaN);
    const struct
    {
        const CParamInfo& info;
        double value;
        double expected;
    } cases[] = {
        {wet, 50, 50},        {wet, 150, 100},       {wet, -1e300, 0},     {wet, kNaN, 100},
        {wet, kInf, 100},     {wet, -kInf, 100},     {reversed, 150, 100}, {reversed, -5, 0},
        {reversed, kNaN, 25}, {badDefault, kNaN, 0}, {badDefault, 7, 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ToParamRange(c.info, c.value), c.expected) << c.value;
    }
}

// The built-in mapper reads the current range, so 5 in [0, 20] is 0.25. An explicit mapper keeps
// the limits it was built with: 100 is halfway between 10 and 1000 on a log scale, where the new
// maximum would have put it at a quarter.
TEST(ParamInfo, DefaultMapperFollowsTheRangeAndAnExplicitOneKeepsItsOwn)
{
    CParamInfo plain(kParamTypeReal, 0, 10, 0);
    plain.SetMax(20);
    EXPECT_DOUBLE_EQ(plain.GetPositionMapper().ValueToPosition(5), 0.25);

    CParamInfo logarithmic(kParamTypeReal, 10, 1000, 10, nullptr, nullptr, nullptr, nullptr,
                           new CLogPositionMapper(kParamTypeReal, 10, 1000));
    logarithmic.SetMax(100000);
    EXPECT_DOUBLE_EQ(logarithmic.GetPositionMapper().ValueToPosition(100), 0.5);
}

TEST(ParamInfo, CopiesUseTheirOwnEmbeddedMapperWhenTheSourceDid)
{
    auto source = std::make_unique<CParamInfo>(kParamTypeReal, 0, 10, 0);
    CParamInfo copied(*source);
    CParamInfo fromInterface(static_cast<const IConstParamInfo&>(*source));
    CParamInfo renamed(*source, "renamed");
    CParamInfo assigned;
    assigned.Copy(static_cast<const IConstParamInfo&>(*source));
    CParamInfo fields;
    fields.CopyParamFields(*source);
    // The source is destroyed before the copies are used, so a copy whose mapper still referred to
    // the source's range would read freed memory.
    source.reset();
    for (CParamInfo* copy : {&copied, &fromInterface, &renamed, &assigned, &fields})
    {
        EXPECT_TRUE(copy->UsesEmbeddedMapper());
        // Changing each copy's own maximum proves which range its mapper uses: 5 / 20 = 0.25,
        // against 0.5 for the old range.
        copy->SetMax(20);
        EXPECT_DOUBLE_EQ(copy->GetPositionMapper().ValueToPosition(5), 0.25);
    }

    const CParamInfo logarithmic(kParamTypeReal, 10, 1000, 10, nullptr, nullptr, nullptr, nullptr,
                                 new CLogPositionMapper(kParamTypeReal, 10, 1000));
    CParamInfo logCopy(logarithmic);
    // An explicit mapper is carried over as such instead of being replaced by the built-in linear
    // one.
    EXPECT_FALSE(logCopy.UsesEmbeddedMapper());
    EXPECT_DOUBLE_EQ(logCopy.GetPositionMapper().ValueToPosition(100), 0.5);
}

// Converter and metadata have to arrive as separate objects, since source and copy each release
// their own. The whole copy sends one notification.
TEST(ParamInfo, CopyTakesEveryFieldWithOneNotification)
{
    CFakeMetadata metadata;
    auto* converter = new CParamValueToText("%.1f", false, "{value}");
    const CParamInfo source(kParamTypeInteger, -5, 5, 1, "name", "Hz", "text", converter, nullptr, &metadata);
    CParamInfo info;
    NotificationCounter counter(info.GetEventProvider());
    info.Copy(static_cast<const IConstParamInfo&>(source));
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(info.GetType(), kParamTypeInteger);
    EXPECT_EQ(info.GetMin(), -5);
    EXPECT_EQ(info.GetMax(), 5);
    EXPECT_EQ(info.GetDefaultValue(), 1);
    EXPECT_STREQ(info.GetUnit(), "Hz");
    EXPECT_STREQ(info.GetName(), "name");
    EXPECT_NE(info.GetMetaData(), nullptr);
    EXPECT_NE(&info.GetValueToText(), &source.GetValueToText());
    // The explicit converter wins over the integer type, so a decimal is shown. 2.25 is exact in
    // binary, and the tie goes to the even digit: 2.2.
    EXPECT_EQ(TextOf(info.GetValueToText(), 2.25), "2.2");
    // Position 0.46 in [-5, 5] is -0.4, which rounds to 0, so the mapper has taken over both the
    // type and the range.
    EXPECT_DOUBLE_EQ(info.GetPositionMapper().PositionToValue(0.46), 0) << "integer rounding of [-5, 5]";

    CParamInfo fields;
    fields.CopyParamFields(source);
    EXPECT_EQ(fields.GetMetaData(), nullptr) << "CopyParamFields keeps the own metadata";

    // Self-copy and self-assignment must not release the unit or the converter before reading
    // them.
    info.Copy(static_cast<const IConstParamInfo&>(info));
    info = info;
    EXPECT_EQ(info.GetMin(), -5);
    EXPECT_STREQ(info.GetUnit(), "Hz");
    EXPECT_EQ(TextOf(info.GetValueToText(), 2.25), "2.2");
}

// The new name replaces the source's in the copy alone; converter and metadata are again separate
// objects from the source's.
TEST(ParamInfo, RenamedCopyTakesEveryFieldButTheName)
{
    CFakeMetadata metadata;
    auto* converter = new CParamValueToText("%.1f", false, "{value}");
    const CParamInfo source(kParamTypeInteger, -5, 5, 1, "name", "Hz", "text", converter, nullptr, &metadata);
    const CParamInfo copy(source, "name Min");
    EXPECT_STREQ(copy.GetName(), "name Min");
    EXPECT_STREQ(source.GetName(), "name");
    EXPECT_STREQ(copy.GetDescription(), "text");
    EXPECT_STREQ(copy.GetUnit(), "Hz");
    EXPECT_EQ(copy.GetType(), kParamTypeInteger);
    EXPECT_EQ(copy.GetMin(), -5);
    EXPECT_EQ(copy.GetMax(), 5);
    EXPECT_EQ(copy.GetDefaultValue(), 1);
    EXPECT_NE(copy.GetMetaData(), nullptr);
    EXPECT_NE(&copy.GetValueToText(), &source.GetValueToText());
    EXPECT_EQ(TextOf(copy.GetValueToText(), 2.25), "2.2");

    const CParamInfo unnamed(source, nullptr);
    EXPECT_STREQ(unnamed.GetName(), "") << "a null name stays unset";
    // The description "text" matches on both sides, so it is the unset name that makes the two
    // differ from each other.
    EXPECT_FALSE(unnamed.HasSameNameAndDescription(CParamInfo(kParamTypeReal, 0, 0, 0, "", nullptr, "text")));
}

TEST(ParamInfo, CopyConstructionGivesAnIndependentConverter)
{
    const CParamInfo source(kParamTypeReal, 0, 1, 0, nullptr, nullptr, nullptr,
                            new CParamValueToText("%.2f", false, "{value}"));
    CParamInfo copy(source);
    // The getter returns a const reference, so the cast is needed to change the format in place.
    // The short form ".4" prints four decimals, and the source staying at "0.50" shows that the
    // converter is not shared.
    dynamic_cast<CParamValueToText&>(const_cast<IParamValueToText&>(copy.GetValueToText()))
        .SetValueFormat(".4");
    EXPECT_EQ(TextOf(source.GetValueToText(), 0.5), "0.50");
    EXPECT_EQ(TextOf(copy.GetValueToText(), 0.5), "0.5000");
}

// Each of the four setters notifies. The borrowed converter and mapper live on the stack, so
// replacing them must not delete them, and they are destroyed before info, which by then holds
// just the ones it owns.
TEST(ParamInfo, SettersReplaceOwnedConvertersAndMappers)
{
    CParamInfo info;
    NotificationCounter counter(info.GetEventProvider());
    CParamValueToText borrowed("%.3f", false, "{value}");
    info.SetValueToText(&borrowed, false);
    info.SetValueToText(new CParamValueToText("%.1f", false, "{value}"), true);
    CLogPositionMapper mapper(kParamTypeReal, 1, 100);
    info.SetPositionMapper(&mapper, false);
    info.SetPositionMapper(new CLogPositionMapper(kParamTypeReal, 1, 10), true);
    EXPECT_EQ(counter.count, 4);
    // On the mapper for [1, 10], 10 is the upper end; the replaced one for [1, 100] would give
    // 0.5.
    EXPECT_DOUBLE_EQ(info.GetPositionMapper().ValueToPosition(10), 1);
}
} // namespace
