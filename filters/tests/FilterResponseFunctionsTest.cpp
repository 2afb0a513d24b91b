/*
 * Checks the functions that evaluate the gain and phase of second-order and first-order sections,
 * and of a cascade that multiplies such gains. Known values are worked out by hand from the
 * coefficients, then the same objects are stored, read back and created by type id. The reading
 * tests separate complete streams, where a missing value makes the read fail, from partial ones,
 * where it leaves the present value alone.
 */
#include "filters/functions/CBiquadGain.h"
#include "filters/functions/CBiquadPhaseShift.h"
#include "filters/functions/CFilterCascadeGainResponse.h"
#include "filters/functions/CMonoQuadGain.h"
#include "filters/functions/CMonoQuadPhaseShift.h"
#include "filters/tests/SampleRate.h"

#include "math/tests/MathTestStreams.h"

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/serialization/CPartialReadStream.h"
#include "foundation/serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using namespace Orvik::Audio::DSP::Functions;
using Orvik::Math::IFunction;
using Orvik::Math::Testing::CWriter;
using Orvik::Math::Testing::ThroughXml;
using Orvik::Serialization::CXmlDataObject;
using Orvik::Serialization::IWriteDataStream;

CBiquadGain Biquad(const BiquadCoefficients& coefficients)
{
    CBiquadGain gain;
    gain.SetCoefficients(coefficients);
    gain.SetSampleRate(kRate);
    return gain;
}

TEST(FilterResponseFunctions, EvaluateKnownSections)
{
    // The function pointers are borrowed from locals of the test, which outlive the table.
    struct Case
    {
        const char* what;
        const IFunction* function;
        double frequency;
        double expected;
    };
    CBiquadPhaseShift delay;
    // With only the second coefficient set, the section delays by one sample. At a quarter of the
    // rate that is a quarter of a period, hence the expected 0.25: phase is counted in whole
    // turns, with a delay positive.
    delay.SetCoefficients({0.0, 1.0, 0.0, 0.0, 0.0});
    delay.SetSampleRate(kRate);
    CMonoQuadGain onePole;
    // The third coefficient feeds the previous output back with a positive sign. At 0 Hz the gain
    // is 1 / (1 - 0.5) = 2, and at half the rate, where successive samples alternate in sign, it
    // is 1 / (1 + 0.5) = 2/3.
    onePole.SetCoefficients({1.0, 0.0, 0.5});
    onePole.SetInvSampleRate(1.0 / kRate);
    CMonoQuadPhaseShift onePoleDelay;
    onePoleDelay.SetCoefficients({0.0, 1.0, 0.0});
    onePoleDelay.SetInvSampleRate(1.0 / kRate);
    const CBiquadGain resonant = Biquad({0.2, 0.1, 0.05, 0.6, -0.3});
    // The default objects get neither coefficients nor a rate. The second-order default passes the
    // signal through, with gain 1 and phase 0, while the first-order default has gain 0.
    const CBiquadGain defaultGain;
    const CBiquadPhaseShift defaultPhase;
    const CMonoQuadGain defaultFirstOrder;
    // Beyond half the rate the two kinds differ: the gain keeps its value from 24000 Hz, whereas
    // the phase drops to 0.
    const Case cases[] = {
        {"default biquad gain", &defaultGain, 1234.0, 1.0},
        {"default biquad phase", &defaultPhase, 1234.0, 0.0},
        {"default first-order gain", &defaultFirstOrder, 1234.0, 0.0},
        {"one-sample delay, quarter rate", &delay, 12000.0, 0.25},
        {"phase above half the rate", &delay, 30000.0, 0.0},
        {"one pole at 0 Hz", &onePole, 0.0, 2.0},
        {"one pole at half the rate", &onePole, 24000.0, 2.0 / 3.0},
        {"first-order delay, quarter rate", &onePoleDelay, 12000.0, 0.25},
        {"gain above half the rate", &resonant, 30000.0, resonant.Evaluate(24000.0)},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(c.function->Evaluate(c.frequency), c.expected, 1e-12) << c.what;
    }
}

TEST(FilterResponseFunctions, CascadeMultipliesItsSections)
{
    const CBiquadGain section = Biquad({0.3, 0.2, 0.1, 0.5, -0.2});
    CFilterCascadeGainResponse cascade;
    // Without sections the product is empty and the gain is 1.
    EXPECT_EQ(cascade.Evaluate(1000.0), 1.0);
    cascade.SetSectionCount(2);
    cascade.GetSection(0).SetCoefficients(section.GetCoefficients());
    cascade.GetSection(1).SetCoefficients(section.GetCoefficients());
    // The sections were given coefficients only, so the rate they are evaluated at comes from the
    // cascade.
    cascade.SetSampleRate(kRate);
    for (double frequency : {50.0, 1000.0, 9000.0})
    {
        EXPECT_NEAR(cascade.Evaluate(frequency), std::pow(section.Evaluate(frequency), 2.0), 1e-12);
    }
    cascade.SetUseOddStage(true);
    cascade.GetOddStage().SetCoefficients({1.0, 0.0, 0.5});
    // At 0 Hz the odd stage contributes 1 / (1 - 0.5) = 2, on top of the squared gain of the two
    // equal sections.
    EXPECT_NEAR(cascade.Evaluate(0.0), 2.0 * std::pow(section.Evaluate(0.0), 2.0), 1e-12);
    // Shrinking and growing again gives pass-through sections.
    cascade.SetSectionCount(0);
    cascade.SetSectionCount(1);
    // Section 0 held 0.3, 0.2, 0.1, 0.5 and -0.2 before the shrink, so pass-through values prove
    // that the old ones do not come back.
    EXPECT_EQ(cascade.GetSection(0).GetCoefficients(), (BiquadCoefficients{1.0, 0.0, 0.0, 0.0, 0.0}));
}

TEST(FilterResponseFunctions, RoundTripsThroughTheClassRegistry)
{
    CFilterCascadeGainResponse cascade;
    cascade.SetSectionCount(3);
    for (int i = 0; i < 3; ++i)
    {
        // The first coefficient becomes 0.0, 0.1 and 0.2, so a section that is lost or stored
        // twice changes the product.
        cascade.GetSection(i).SetCoefficients({0.1 * i, 0.2, 0.3, 0.4, -0.5});
    }
    cascade.SetUseOddStage(true);
    cascade.GetOddStage().SetCoefficients({0.25, 0.5, 0.125});
    cascade.SetSampleRate(44100.0);

    CBiquadPhaseShift phase;
    phase.SetCoefficients({0.5, -0.25, 0.125, 0.3, -0.1});
    phase.SetSampleRate(96000.0);
    CMonoQuadPhaseShift firstOrderPhase;
    firstOrderPhase.SetCoefficients({0.5, 0.25, -0.75});
    firstOrderPhase.SetInvSampleRate(1.0 / 22050.0);
    // The last two entries belong to the cascade. They are listed separately because a section and
    // the odd stage must also survive storage as functions in their own right.
    const IFunction* originals[] = {&cascade, &phase, &firstOrderPhase, &cascade.GetSection(2),
                                    &cascade.GetOddStage()};
    for (const IFunction* original : originals)
    {
        // Only the interface is asked for here, so the concrete class has to be recovered from the
        // stored data.
        const std::unique_ptr<IFunction> copy = ThroughXml<IFunction>(*original);
        ASSERT_NE(copy, nullptr) << original->GetTypeId();
        EXPECT_STREQ(copy->GetTypeId(), original->GetTypeId());
        // The lowest rate in use is 22050, whose half is 11025, so 11000 Hz still lies below the
        // limit where evaluation changes.
        for (double frequency : {0.0, 100.0, 5000.0, 11000.0})
        {
            // The comparison is exact, so coefficients and rates must come back from the text
            // without rounding.
            EXPECT_EQ(copy->Evaluate(frequency), original->Evaluate(frequency)) << original->GetTypeId();
        }
    }
}

// Reads the cascade from a document whose "biquads" object the writer fills.
bool ReadCascade(CFilterCascadeGainResponse& cascade, const CWriter& biquads, bool partial)
{
    CXmlDataObject document("Data", Orvik::Serialization::kXmlAttributes);
    EXPECT_TRUE(document.WriteObject("biquads", biquads));
    // The out-of-range test sets this flag to true beforehand, so a false taken over from a
    // rejected document would show.
    EXPECT_TRUE(document.WriteBool("useOddStage", false));
    if (partial)
    {
        return cascade.DeSerialize(Orvik::Serialization::CPartialReadStream(document));
    }
    return cascade.DeSerialize(document);
}

TEST(FilterResponseFunctions, StoredSectionCountsOutOfRangeLeaveTheCascadeUnchanged)
{
    // The counts are negative, 65, and 1 << 30, which is over a billion sections. A partial stream
    // does not excuse them: it tolerates absent values, not invalid ones.
    for (int count : {-1, 65, 1 << 30})
    {
        CFilterCascadeGainResponse cascade;
        cascade.SetSectionCount(1);
        cascade.GetSection(0).SetCoefficients({0.5, 0.0, 0.0, 0.0, 0.0});
        cascade.SetUseOddStage(true);
        const CWriter biquads([count](IWriteDataStream& stream)
                              { return stream.WriteInt("filterCount", count); });
        EXPECT_FALSE(ReadCascade(cascade, biquads, false)) << count;
        EXPECT_FALSE(ReadCascade(cascade, biquads, true)) << count;
        ASSERT_EQ(cascade.GetSectionCount(), 1) << count;
        EXPECT_EQ(cascade.GetSection(0).GetCoefficients().b0, 0.5);
        EXPECT_TRUE(cascade.GetUseOddStage());
    }
}

TEST(FilterResponseFunctions, AbsentValuesTakeDefaultsUnlessTheStreamIsPartial)
{
    const CWriter biquadWithoutB0([](IWriteDataStream& stream)
                                  { return stream.WriteDouble("inputCoeff1", 0.5); });
    CXmlDataObject document("Data", Orvik::Serialization::kXmlAttributes);
    ASSERT_TRUE(document.WriteObject("value", biquadWithoutB0));

    CBiquadGain complete;
    complete.SetCoefficients({0.25, 0.0, 0.0, 0.0, 0.0});
    // The failed read still changes the object: the missing first coefficient falls back from 0.25
    // to 1.0, the stored 0.5 is taken, and the rest become 0. A false result therefore does not
    // mean that the old coefficients are kept.
    EXPECT_FALSE(document.ReadObject("value", complete));
    EXPECT_EQ(complete.GetCoefficients(), (BiquadCoefficients{1.0, 0.5, 0.0, 0.0, 0.0}));

    CBiquadGain partial;
    partial.SetCoefficients({0.25, 0.0, 0.75, 0.0, 0.0});
    // Here absence is no error. Only the second coefficient is replaced, and 0.25 and 0.75 stay as
    // they were.
    EXPECT_TRUE(Orvik::Serialization::CPartialReadStream(document).ReadObject("value", partial));
    EXPECT_EQ(partial.GetCoefficients(), (BiquadCoefficients{0.25, 0.5, 0.75, 0.0, 0.0}));

    // A cascade without its count: a complete stream fails, a partial one reads
    // the sections it has.
    CFilterCascadeGainResponse cascade;
    cascade.SetSectionCount(2);
    const CWriter sections(
        [](IWriteDataStream& stream)
        {
            // Section names count from zero, so "filter1" is the second section, checked below
            // through GetSection(1).
            return stream.WriteObject("filter1", CWriter([](IWriteDataStream& inner)
                                                         { return inner.WriteDouble("inputCoeff0", 3.0); }));
        });
    EXPECT_TRUE(ReadCascade(cascade, sections, true));
    EXPECT_EQ(cascade.GetSectionCount(), 2);
    EXPECT_EQ(cascade.GetSection(1).GetCoefficients().b0, 3.0);
    EXPECT_FALSE(ReadCascade(cascade, sections, false));
}

TEST(FilterResponseFunctions, RegisteredForTheFunctionInterface)
{
    using Orvik::Runtime::TTypeIdentity;
    const char* ids[] = {TTypeIdentity<CBiquadGain>::Id, TTypeIdentity<CBiquadPhaseShift>::Id,
                         TTypeIdentity<CMonoQuadGain>::Id, TTypeIdentity<CMonoQuadPhaseShift>::Id,
                         TTypeIdentity<CFilterCascadeGainResponse>::Id};
    for (const char* id : ids)
    {
        // The cast must name the same interface as the id passed as second argument. The new
        // object belongs to the caller.
        std::unique_ptr<IFunction> created(static_cast<IFunction*>(
            Orvik::Runtime::CreateRegisteredObject(id, TTypeIdentity<IFunction>::Id)));
        ASSERT_NE(created, nullptr) << id;
        EXPECT_STREQ(created->GetTypeId(), id);
    }
}
} // namespace
