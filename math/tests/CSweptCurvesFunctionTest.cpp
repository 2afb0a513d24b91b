/*
 * Exercises a function of two variables kept as a ring of curves, one per time. Evaluate(t, x)
 * takes t relative to the newest curve, blends linearly between the two curves around that time,
 * and falls back to the default function before the oldest one. SetCapacity has to come before
 * AddCurve, and times have to increase. The storage tests write a good history, alter stored
 * values, and then check which parts of the reading object survive.
 */
#include "math/CSweptCurvesFunction.h"
#include "math/CConstantFunction.h"
#include "math/SharedFunctions.h"
#include "math/tests/CountedFunction.h"
#include "math/tests/MathTestStreams.h"
#include "math/tests/NonFiniteValues.h"

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

namespace
{
using namespace Orvik::Math;
using Orvik::Math::Testing::CCountedFunction;
using Orvik::Math::Testing::CWriter;
using Orvik::Math::Testing::ThroughXml;
using Orvik::Math::Testing::ToXmlText;
using Orvik::Serialization::CXmlDataObject;
using Orvik::Serialization::IWriteDataStream;
using Orvik::Serialization::kXmlAttributes;

// Capacity 4, default constant 5, curves c0 = 1 at time 0 and c1 = x at time 1.
CSweptCurvesFunction MakeTwoCurves()
{
    CSweptCurvesFunction history;
    history.SetDefaultFunction(CConstantFunction(5.0));
    history.SetCapacity(4);
    EXPECT_TRUE(history.AddCurve(0.0, CConstantFunction(1.0)));
    EXPECT_TRUE(history.AddCurve(1.0, GetIdentityFunction()));
    return history;
}

// Capacity 4 after curves at times 0 to 4, curve i being the constant 10 i:
// the ring has wrapped and the oldest valid curve is that of time 1.
CSweptCurvesFunction MakeWrappedCurves()
{
    CSweptCurvesFunction history;
    history.SetDuration(4.0);
    history.SetCapacity(4);
    // Times 0 to 3 fill slots 0 to 3 and time 4 overwrites slot 0, so the newest curve lies before
    // the oldest in storage.
    for (int i = 0; i <= 4; ++i)
    {
        EXPECT_TRUE(history.AddCurve(i, CConstantFunction(10.0 * i)));
    }
    return history;
}

TEST(SweptCurvesEvaluation, InterpolatesInTimeAtEveryX)
{
    const CSweptCurvesFunction history = MakeTwoCurves();
    // The newest time is 1, so t = -0.25 means 0.75, and at x = 3 the blend is 0.25 * 1 + 0.75 * 3
    // = 2.5. A positive t gets the newest curve, here x itself, and t below -1 the default 5.
    const struct
    {
        double t;
        double x;
        double expected;
    } cases[] = {{-0.5, 3.0, 2.0}, {-0.5, -1.0, 0.0}, {-0.25, 3.0, 2.5}, {-1.0, 3.0, 1.0},
                 {0.0, 3.0, 3.0},  {2.0, -4.0, -4.0}, {-1.5, 3.0, 5.0},  {-1e300, 3.0, 5.0}};
    for (const auto& row : cases)
    {
        EXPECT_EQ(history.Evaluate(row.t, row.x), row.expected) << row.t << ", " << row.x;
    }
    EXPECT_EQ(history.GetPointsPerSecond(), 1.0);
}

TEST(SweptCurvesEvaluation, WrapsAroundTheRing)
{
    const CSweptCurvesFunction history = MakeWrappedCurves();
    EXPECT_EQ(history.GetPointsCount(), 4);
    EXPECT_EQ(history.Evaluate(0.0, 1.0), 40.0);
    // Time 1.5 lies midway between curves 10 and 20. At -3.5 the curve of time 0 would be needed,
    // which is overwritten, so the default 0 answers.
    EXPECT_EQ(history.Evaluate(-2.5, 1.0), 15.0);
    EXPECT_EQ(history.Evaluate(-3.0, 1.0), 10.0);
    EXPECT_EQ(history.Evaluate(-3.5, 1.0), 0.0);
}

TEST(SweptCurvesEvaluation, GivesTheDefaultWithoutHistory)
{
    CSweptCurvesFunction history;
    EXPECT_EQ(history.Evaluate(0.0, 2.0), 0.0);
    history.SetDefaultFunction(GetIdentityFunction());
    history.SetCapacity(2);
    ASSERT_TRUE(history.AddCurve(0.0, CConstantFunction(9.0)));
    // A single curve leaves no span to blend over: it answers from t = 0 on, and an earlier time
    // gets the default.
    EXPECT_EQ(history.Evaluate(-0.1, 2.0), 2.0);
    EXPECT_EQ(history.Evaluate(0.0, 2.0), 9.0);
}

TEST(SweptCurvesAdding, RefusesTimesThatAreNotLaterAndAMissingCapacity)
{
    CSweptCurvesFunction empty;
    EXPECT_FALSE(empty.AddCurve(0.0, GetIdentityFunction()));
    CSweptCurvesFunction history = MakeTwoCurves();
    const std::string before = ToXmlText(history);
    // NaN compares false with everything, so a test that merely refuses times at or below the
    // newest would let it in.
    for (const double time : {1.0, 0.5, NaN})
    {
        EXPECT_FALSE(history.AddCurve(time, CConstantFunction(7.0))) << time;
    }
    EXPECT_EQ(ToXmlText(history), before);
}

TEST(SweptCurvesOwnership, ClonesTheCurvesAndDeletesThoseItReplaces)
{
    CCountedFunction::s_live = 0;
    {
        const CCountedFunction curve(2.0);
        CSweptCurvesFunction history;
        history.SetCapacity(2);
        history.SetDefaultFunction(curve);
        for (int i = 0; i < 5; ++i)
        {
            ASSERT_TRUE(history.AddCurve(i, curve));
        }
        // One for curve itself, one for the default's clone and two for the ring; the three curves
        // pushed out have been deleted.
        EXPECT_EQ(CCountedFunction::s_live, 4);
        {
            const std::unique_ptr<IBinaryFunction> copy(history.Clone());
            // The clone adds a default and two curves of its own: 4 + 3 = 7.
            EXPECT_EQ(CCountedFunction::s_live, 7);
            EXPECT_EQ(copy->Evaluate(-0.5, 3.0), 6.0);
        }
        history.SetDefaultFunction(GetIdentityFunction());
        EXPECT_EQ(CCountedFunction::s_live, 3);
        history.SetCapacity(8);
        // Changing the capacity deletes the curves, leaving the local one. Their times go too: 0
        // is accepted next although the last time added was 4.
        EXPECT_EQ(CCountedFunction::s_live, 1);
        ASSERT_TRUE(history.AddCurve(0.0, curve));
        EXPECT_EQ(CCountedFunction::s_live, 2);
    }
    EXPECT_EQ(CCountedFunction::s_live, 0);
}

TEST(SweptCurvesStorage, ReadsBackIntoAFactoryMadeObject)
{
    CSweptCurvesFunction ringOfOne;
    ringOfOne.SetCapacity(0);
    ringOfOne.AddCurve(1.0, GetSquareFunction());
    const struct
    {
        const char* name;
        CSweptCurvesFunction history;
    } cases[] = {{"new", CSweptCurvesFunction()},
                 {"two curves and empty slots", MakeTwoCurves()},
                 {"wrapped", MakeWrappedCurves()},
                 {"ring of one", ringOfOne}};
    for (const auto& row : cases)
    {
        const std::unique_ptr<IBinaryFunction> read = ThroughXml<IBinaryFunction>(row.history);
        ASSERT_NE(dynamic_cast<CSweptCurvesFunction*>(read.get()), nullptr) << row.name;
        EXPECT_EQ(ToXmlText(*read), ToXmlText(row.history)) << row.name;
        // Steps of 0.25 are exact in binary, so the loop hits curve times and midpoints exactly;
        // it also runs past both ends of the stored histories.
        for (double t = -5.0; t <= 0.5; t += 0.25)
        {
            for (const double x : {-1.0, 0.5, 3.0})
            {
                EXPECT_EQ(read->Evaluate(t, x), row.history.Evaluate(t, x)) << row.name << " at " << t;
            }
        }
    }
}

using CMutation = std::function<void(IWriteDataStream&)>;

std::unique_ptr<CXmlDataObject> StoredWith(const CSweptCurvesFunction& history, const CMutation& mutation)
{
    auto stored = std::make_unique<CXmlDataObject>("Data", kXmlAttributes);
    EXPECT_TRUE(history.Serialize(*stored));
    // The mutation runs last, so that writing a name again replaces the good value while the rest
    // stays as Serialize left it.
    mutation(*stored);
    return stored;
}

CMutation CurvesInt(const char* name, int value)
{
    // The closure copies the pointer and not the text, so name has to outlive it; the callers pass
    // string literals.
    return [=](IWriteDataStream& stream) { stream.WriteInt(name, value); };
}

// Writes the ring with a count but only the first written elements: times
// as numbers, curves as squares, except the one at unregistered, whose
// class is not in the registry.
CMutation CurvesRing(const char* name, const char* prefix, int count, int written, int unregistered = -1)
{
    return [=](IWriteDataStream& stream)
    {
        const CWriter ring(
            [=](IWriteDataStream& items)
            {
                const std::string base(prefix);
                items.WriteInt((base + "Count").c_str(), count);
                for (int i = 0; i < written; ++i)
                {
                    const std::string item = base + std::to_string(i);
                    const CCountedFunction odd(1.0);
                    const IFunction* curve =
                        i == unregistered ? static_cast<const IFunction*>(&odd) : &GetSquareFunction();
                    if (base == "value")
                    {
                        items.WriteObject(item.c_str(), Orvik::Serialization::CTypeSerializer(curve));
                    }
                    else
                    {
                        items.WriteDouble(item.c_str(), i);
                    }
                }
                return true;
            });
        stream.WriteObject(name, ring);
    };
}

TEST(SweptCurvesStorage, ReloadsInconsistentRingsEmpty)
{
    const struct
    {
        const char* name;
        CMutation mutation;
    } cases[] = {
        {"three of each, mask 2",
         [](IWriteDataStream& stream)
         {
             // Three slots and mask 2 agree with each other, as 3 - 1 = 2, and are refused still:
             // an index & 2 gives 0 or 2 and never reaches slot 1. Masking works only for sizes
             // that are powers of two.
             CurvesRing("values", "value", 3, 3)(stream);
             CurvesRing("times", "time", 3, 3)(stream);
             CurvesInt("mask", 2)(stream);
         }},
        {"rings of different sizes", CurvesRing("values", "value", 2, 2)},
        {"mask not matching", CurvesInt("mask", 1)},
    };
    for (const auto& row : cases)
    {
        for (const bool partial : {false, true})
        {
            const auto stored = StoredWith(MakeWrappedCurves(), row.mutation);
            CSweptCurvesFunction history = MakeTwoCurves();
            // The ring is dropped either way; the kind of stream decides only the result, true for
            // a partial one and false for a complete one.
            EXPECT_EQ(partial ? history.DeSerialize(Orvik::Serialization::CPartialReadStream(*stored)) : history.DeSerialize(*stored),
                      partial)
                << row.name;
            EXPECT_EQ(history.GetCapacity(), 0) << row.name;
            EXPECT_EQ(history.GetPointsCount(), 0) << row.name;
            EXPECT_EQ(history.Evaluate(0.0, 3.0), 0.0) << row.name;
            EXPECT_EQ(history.GetCurrentIndex(), -1) << row.name;
            // The duration and the default come from the stream although its ring was unusable:
            // the reading object had a default of 5, yet evaluates to 0 above.
            EXPECT_EQ(history.GetDuration(), 4.0) << row.name;
            EXPECT_EQ(history.GetDefaultFunction().GetTypeId(), std::string(CConstantFunction().GetTypeId()))
                << row.name;
        }
    }
}

TEST(SweptCurvesStorage, RefusesCountsAndIndexesOutsideTheRings)
{
    // The good history has 4 slots, mask 3, newest slot 0 and 4 points. The cases put one of these
    // out of range or, with index -1, claim points while naming no newest slot.
    const struct
    {
        const char* name;
        CMutation mutation;
    } cases[] = {
        {"huge curve count", CurvesRing("values", "value", 1 << 30, 4)},
        {"negative curve count", CurvesRing("values", "value", -1, 0)},
        {"largest time count", CurvesRing("times", "time", INT_MAX, 4)},
        {"index past the mask", CurvesInt("currentIndex", 4)},
        {"lowest index", CurvesInt("currentIndex", INT_MIN)},
        {"more points than slots", CurvesInt("pointsCount", 5)},
        {"points without a newest slot", CurvesInt("currentIndex", -1)},
    };
    for (const auto& row : cases)
    {
        for (const bool partial : {false, true})
        {
            const auto stored = StoredWith(MakeWrappedCurves(), row.mutation);
            CSweptCurvesFunction history = MakeTwoCurves();
            const std::string before = ToXmlText(history);
            // Unlike a ring that merely disagrees with itself, such values are refused before
            // anything is changed, for both kinds of stream.
            EXPECT_FALSE(partial ? history.DeSerialize(Orvik::Serialization::CPartialReadStream(*stored)) : history.DeSerialize(*stored))
                << row.name;
            EXPECT_EQ(ToXmlText(history), before) << row.name;
            EXPECT_EQ(history.Evaluate(-0.5, 3.0), 2.0) << row.name;
        }
    }
}

TEST(SweptCurvesStorage, KeepsTheCurvesWhenOneCannotBeRead)
{
    const auto stored = StoredWith(MakeWrappedCurves(), CurvesRing("values", "value", 4, 4, 2));
    CSweptCurvesFunction history;
    history.SetCapacity(4);
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(history.AddCurve(i, CConstantFunction(100.0 + i)));
    }
    EXPECT_FALSE(history.DeSerialize(*stored));
    // The times and the newest slot (0) come from the stream, the curves not.
    EXPECT_EQ(history.GetCurrentIndex(), 0);
    // Slot 0 now carries time 4 and slot 1 time 1, so t = -3 lands on slot 1. Had the stored
    // squares been taken, both would give 1 at x = 1; one unreadable curve keeps the whole set
    // out.
    EXPECT_EQ(history.Evaluate(0.0, 1.0), 100.0);
    EXPECT_EQ(history.Evaluate(-3.0, 1.0), 101.0);
}

TEST(SweptCurvesStorage, ReplacesAMissingOrNullDefaultFunction)
{
    const auto missing = StoredWith(MakeTwoCurves(), [](IWriteDataStream&) {});
    ASSERT_TRUE(missing->RemoveValue("defaultValue"));
    CSweptCurvesFunction partial;
    partial.SetDefaultFunction(GetIdentityFunction());
    EXPECT_TRUE(partial.DeSerialize(Orvik::Serialization::CPartialReadStream(*missing)));
    EXPECT_EQ(partial.Evaluate(-1.5, 3.0), 3.0);
    CSweptCurvesFunction complete;
    complete.SetDefaultFunction(GetIdentityFunction());
    // A complete stream has to hold the default, so its absence is a failure and leaves the
    // constant 0; the partial read above kept the identity.
    EXPECT_FALSE(complete.DeSerialize(*missing));
    EXPECT_EQ(complete.Evaluate(-1.5, 3.0), 0.0);

    const auto null =
        StoredWith(MakeTwoCurves(), [](IWriteDataStream& stream)
                   { stream.WriteObject("defaultValue", Orvik::Serialization::CTypeSerializer(nullptr)); });
    CSweptCurvesFunction nulled;
    EXPECT_TRUE(nulled.DeSerialize(*null));
    EXPECT_EQ(nulled.Evaluate(-1.5, 3.0), 0.0);
    // A stored null gives the constant 0 and counts as success, and the curves are read as usual:
    // (1 + 3) / 2 = 2.
    EXPECT_EQ(nulled.Evaluate(-0.5, 3.0), 2.0);
}

TEST(SweptCurvesRegistry, CreatesAnEmptyHistory)
{
    // static_cast checks nothing at run time, so the type it names must be the one whose Id is
    // passed to the registry.
    const std::unique_ptr<IBinaryFunction> created(
        static_cast<IBinaryFunction*>(Orvik::Runtime::CreateRegisteredObject(
            "{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}", Orvik::Runtime::TTypeIdentity<IBinaryFunction>::Id)));
    ASSERT_NE(dynamic_cast<CSweptCurvesFunction*>(created.get()), nullptr);
    EXPECT_EQ(created->GetTypeId(), std::string("{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}"));
    EXPECT_EQ(created->Evaluate(0.0, 1.0), 0.0);
    EXPECT_EQ(ToXmlText(*created), ToXmlText(CSweptCurvesFunction()));
}
} // namespace
