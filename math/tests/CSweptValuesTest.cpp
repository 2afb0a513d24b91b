/*
 * Checks a history of timed samples that is kept in a ring and read as a function of time relative
 * to the newest sample. Two helpers build the histories several tests start from, one partly
 * filled and one that has wrapped. Where a test must show that a refused call or a copy left the
 * state alone, it compares the XML text of the object, which holds the stored fields in one
 * string. The storage tests write a wrapped history into a document, overwrite part of it through
 * a mutation and read it back, both as a complete and as a partial stream.
 */
#include "math/CSweptValues.h"
#include "math/tests/MathTestStreams.h"
#include "math/tests/NonFiniteValues.h"

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace
{
using namespace Orvik::Math;
using Orvik::Math::Testing::CWriter;
using Orvik::Math::Testing::ThroughXml;
using Orvik::Math::Testing::ToXmlText;
using Orvik::Serialization::CXmlDataObject;
using Orvik::Serialization::IWriteDataStream;
using Orvik::Serialization::kXmlAttributes;
using Orvik::TestSupport::CAllocationCounter;

// Capacity 4 with samples (0, 10), (1, 20), (2, 40).
CSweptValues MakeThreeSamples()
{
    CSweptValues history;
    // The default differs from every sample value, so a result of -1 can only mean a time before
    // the oldest sample.
    history.SetConstantValue(-1.0);
    history.SetCapacity(4);
    EXPECT_TRUE(history.AddPoint(0.0, 10.0));
    EXPECT_TRUE(history.AddPoint(1.0, 20.0));
    EXPECT_TRUE(history.AddPoint(2.0, 40.0));
    return history;
}

// Capacity 4 after samples at times 0 to 4 (value 10 times the time plus 1):
// the ring has wrapped and the oldest valid sample is time 1.
CSweptValues MakeWrapped()
{
    CSweptValues history;
    history.SetConstantValue(-1.0);
    history.SetDuration(4.0);
    history.SetCapacity(4);
    for (int i = 0; i <= 4; ++i)
    {
        // The fifth sample, 41 at time 4, takes slot 0 and replaces 1 at time 0; slots 1 to 3 keep
        // 11, 21 and 31.
        EXPECT_TRUE(history.AddPoint(i, 10.0 * i + 1.0));
    }
    return history;
}

TEST(SweptValuesCapacity, RoundsUpToAPowerOfTwo)
{
    // A request of 0 still gives one slot, and 5 rounds up to 8. The capacity stops at 1 << 20, so
    // one more than that and UINT_MAX, whose next power of two does not fit in 32 bits, end at the
    // same size.
    const struct
    {
        unsigned requested;
        int capacity;
    } cases[] = {{0, 1},
                 {1, 2},
                 {2, 2},
                 {3, 4},
                 {4, 4},
                 {5, 8},
                 {7, 8},
                 {100, 128},
                 {1u << 20, 1 << 20},
                 {(1u << 20) + 1, 1 << 20},
                 {UINT_MAX, 1 << 20}};
    for (const auto& row : cases)
    {
        CSweptValues history;
        history.SetCapacity(row.requested);
        EXPECT_EQ(history.GetCapacity(), row.capacity) << row.requested;
        EXPECT_EQ(history.GetPointsCount(), 0);
        // Index -1 stands for a ring that has no newest sample yet.
        EXPECT_EQ(history.GetCurrentIndex(), -1);
    }
}

TEST(SweptValuesCapacity, RestartsTheHistory)
{
    CSweptValues history = MakeWrapped();
    history.SetCapacity(2);
    EXPECT_EQ(history.GetPointsCount(), 0);
    EXPECT_EQ(history.Evaluate(0.0), -1.0);
    // Time 0 is accepted although the dropped history ended at time 4: the newest time is
    // forgotten with the samples, while the default of -1 survives the resize.
    EXPECT_TRUE(history.AddPoint(0.0, 5.0));
    EXPECT_EQ(history.Evaluate(0.0), 5.0);
}

TEST(SweptValuesEvaluation, InterpolatesBetweenSamples)
{
    const CSweptValues history = MakeThreeSamples();
    EXPECT_EQ(history.GetPointsPerSecond(), 1.0);
    // Times count from the newest sample at time 2. So -0.25 is time 1.75, giving 20 + 0.75 * 20 =
    // 35, and -1.5 is time 0.5, giving 15. Later times hold the newest value 40; -2 still hits the
    // oldest sample, and anything earlier gives the default.
    const struct
    {
        double t;
        double expected;
    } cases[] = {{0.0, 40.0},  {5.0, 40.0},  {Inf, 40.0},     {-0.25, 35.0}, {-1.0, 20.0},   {-0.5, 30.0},
                 {-1.5, 15.0}, {-2.0, 10.0}, {-2.0001, -1.0}, {-3.0, -1.0},  {-1e300, -1.0}, {-Inf, -1.0}};
    for (const auto& row : cases)
    {
        EXPECT_EQ(history.Evaluate(row.t), row.expected) << row.t;
    }
    // NaN never compares equal, not even to itself, so it cannot stand in the table above.
    EXPECT_TRUE(std::isnan(history.Evaluate(NaN)));
}

TEST(SweptValuesEvaluation, WrapsAroundTheRing)
{
    const CSweptValues history = MakeWrapped();
    EXPECT_EQ(history.GetPointsCount(), 4);
    EXPECT_EQ(history.GetCurrentIndex(), 0);
    EXPECT_EQ(history.GetPointsPerSecond(), 1.0);
    EXPECT_EQ(history.Evaluate(0.0), 41.0);
    // Time 3.5 lies between slot 3 (31) and slot 0 (41), so this interpolation crosses the end of
    // the ring.
    EXPECT_EQ(history.Evaluate(-0.5), 36.0);
    EXPECT_EQ(history.Evaluate(-2.5), 16.0);
    EXPECT_EQ(history.Evaluate(-3.0), 11.0);
    // Time 0.5 lay between two added samples, but the one at time 0 has been overwritten, so the
    // default applies.
    EXPECT_EQ(history.Evaluate(-3.5), -1.0);
}

TEST(SweptValuesEvaluation, FindsTheSamplesWhateverTheRateSays)
{
    // Irregular ticks: the predicted start is far from the answer.
    CSweptValues history;
    history.SetCapacity(16);
    // Five intervals in 9 seconds average about 0.56 per second, yet three of the gaps are only
    // 0.01 wide and the other two are 4.98 and 3.99.
    const double times[] = {0.0, 0.01, 0.02, 5.0, 5.01, 9.0};
    for (const double time : times)
    {
        ASSERT_TRUE(history.AddPoint(time, time * 2.0));
    }
    for (double t = -9.0; t < 0.0; t += 0.125)
    {
        EXPECT_DOUBLE_EQ(history.Evaluate(t), (9.0 + t) * 2.0) << t;
    }
}

TEST(SweptValuesEvaluation, GivesTheDefaultWithoutHistory)
{
    CSweptValues history;
    history.SetConstantValue(3.0);
    EXPECT_EQ(history.Evaluate(-1.0), 3.0);
    EXPECT_EQ(history.Evaluate(1.0), 3.0);
    history.SetCapacity(8);
    ASSERT_TRUE(history.AddPoint(4.0, 7.0));
    // With a single sample there is nothing to interpolate: earlier times give the default, its
    // own time and later ones give its value.
    EXPECT_EQ(history.Evaluate(-0.5), 3.0);
    EXPECT_EQ(history.Evaluate(0.0), 7.0);
    EXPECT_EQ(history.Evaluate(2.0), 7.0);
}

TEST(SweptValuesAdding, RefusesTimesThatAreNotLater)
{
    CSweptValues history = MakeThreeSamples();
    const std::string before = ToXmlText(history);
    // The newest time is 2, and a new one must be strictly greater. That rules out the equal time,
    // and NaN too, for which no comparison holds.
    for (const double time : {2.0, 1.5, -Inf, NaN})
    {
        EXPECT_FALSE(history.AddPoint(time, 99.0)) << time;
    }
    EXPECT_EQ(ToXmlText(history), before);
    EXPECT_TRUE(history.AddPoint(2.5, 99.0));
}

TEST(SweptValuesAdding, RefusesPointsBeforeTheCapacityIsSet)
{
    CSweptValues history;
    const std::string before = ToXmlText(history);
    // A new object has no slots until SetCapacity is called, so the point is refused and the state
    // stays as it was.
    EXPECT_FALSE(history.AddPoint(1.0, 2.0));
    EXPECT_EQ(ToXmlText(history), before);
    EXPECT_EQ(history.Evaluate(0.0), 0.0);
}

TEST(SweptValuesAdding, KeepsOnlyTheNewestSampleInARingOfOne)
{
    CSweptValues history;
    history.SetCapacity(0);
    ASSERT_TRUE(history.AddPoint(1.0, 5.0));
    ASSERT_TRUE(history.AddPoint(2.0, 6.0));
    // Time 1.5 is later than the overwritten sample but not than the newest one at 2, which is the
    // one that counts.
    EXPECT_FALSE(history.AddPoint(1.5, 7.0));
    EXPECT_EQ(history.GetPointsCount(), 1);
    EXPECT_EQ(history.Evaluate(0.0), 6.0);
    EXPECT_EQ(history.Evaluate(-0.5), 0.0);
}

TEST(SweptValuesAdding, NeitherAllocatesNorEvaluatingDoes)
{
    CSweptValues history;
    // The ring gets its memory here, before the counting starts; 200 samples then wrap its 64
    // slots three times.
    history.SetCapacity(64);
    double sum = 0.0;
    const std::size_t allocations = CAllocationCounter::CountDuring(
        [&]
        {
            for (int i = 0; i < 200; ++i)
            {
                history.AddPoint(i * 0.05, i);
                sum += history.Evaluate(-1.0);
            }
        });
    EXPECT_EQ(allocations, 0u);
    // One second back is 20 samples of 0.05, so step i adds i - 20, and the first 20 steps add the
    // default 0. The sum is 0 + 1 + ... + 179 = 16110; the tolerance covers the rounding of 0.05.
    EXPECT_NEAR(sum, 179.0 * 180.0 / 2.0, 1e-6);
}

TEST(SweptValuesDuration, StoresEveryNumberButNaN)
{
    CSweptValues history;
    history.SetDuration(2.5);
    history.SetDuration(NaN);
    EXPECT_EQ(history.GetDuration(), 2.5);
}

TEST(SweptValuesCopy, CopiesTheWholeHistory)
{
    CSweptValues history = MakeWrapped();
    const std::unique_ptr<IFunction> copy(history.Clone());
    history.SetCapacity(2);
    // The source was resized after the clone was made, so a fresh wrapped history serves as the
    // reference. Equal text shows that the clone has samples of its own.
    EXPECT_EQ(ToXmlText(*copy), ToXmlText(MakeWrapped()));
    EXPECT_EQ(copy->Evaluate(-2.5), 16.0);
}

// The stored forms read back: into an object made by the class registry, from
// the text of an XML document.
TEST(SweptValuesStorage, ReadsBackIntoAFactoryMadeObject)
{
    // One slot without a sample is a different state from a new object, which has no slots at all.
    CSweptValues emptyRingOfOne;
    emptyRingOfOne.SetCapacity(0);
    CSweptValues ringOfOne;
    ringOfOne.SetCapacity(0);
    ringOfOne.AddPoint(3.0, 4.0);
    const struct
    {
        const char* name;
        CSweptValues history;
    } cases[] = {{"new", CSweptValues()},
                 {"three samples", MakeThreeSamples()},
                 {"wrapped", MakeWrapped()},
                 {"empty ring of one", emptyRingOfOne},
                 {"ring of one", ringOfOne}};
    for (const auto& row : cases)
    {
        const std::unique_ptr<IFunction> read = ThroughXml<IFunction>(row.history);
        ASSERT_NE(dynamic_cast<CSweptValues*>(read.get()), nullptr) << row.name;
        EXPECT_EQ(ToXmlText(*read), ToXmlText(row.history)) << row.name;
        // The range starts before the oldest sample of each history, since the wrapped one reaches
        // back only to -3, and ends after the newest.
        for (double t = -5.0; t <= 0.5; t += 0.25)
        {
            EXPECT_EQ(read->Evaluate(t), row.history.Evaluate(t)) << row.name << " at " << t;
        }
    }
}

TEST(SweptValuesStorage, WritesTheNamedFields)
{
    const std::string text = ToXmlText(MakeThreeSamples());
    // The two counts are the capacity of 4, not the 3 samples in use, and mask is the capacity
    // minus one. The numbers in value2 and time1 are slot indexes.
    for (const char* part : {"version=\"1\"", "valueCount=\"4\"", "value2=\"40\"", "timeCount=\"4\"",
                             "time1=\"1\"", "currentIndex=\"2\"", "mask=\"3\"", "pointsCount=\"3\"",
                             "pointsPerSecond=\"1\"", "defaultValue=\"-1\"", "duration=\"0\""})
    {
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    }
}

using CMutation = std::function<void(IWriteDataStream&)>;

// A stored wrapped history changed by the mutation.
std::unique_ptr<CXmlDataObject> StoredWith(const CMutation& mutation)
{
    auto stored = std::make_unique<CXmlDataObject>("Data", kXmlAttributes);
    EXPECT_TRUE(MakeWrapped().Serialize(*stored));
    // The document already holds every field, so the tests count on a second write of a name
    // replacing the first.
    mutation(*stored);
    return stored;
}

CMutation Ring(const char* name, const char* prefix, int count, int written)
{
    // The copied captures hold only the pointers name and prefix, so these must outlive the
    // mutation, as string literals do. The count is apart from the number of elements written, so
    // that a ring can claim more than it holds.
    return [=](IWriteDataStream& stream)
    {
        stream.WriteObject(name, CWriter(
                                     [=](IWriteDataStream& ring)
                                     {
                                         ring.WriteInt((std::string(prefix) + "Count").c_str(), count);
                                         for (int i = 0; i < written; ++i)
                                         {
                                             ring.WriteDouble((prefix + std::to_string(i)).c_str(), i);
                                         }
                                         return true;
                                     }));
    };
}

CMutation Int(const char* name, int value)
{
    return [=](IWriteDataStream& stream) { stream.WriteInt(name, value); };
}

TEST(SweptValuesStorage, ReloadsInconsistentRingsEmpty)
{
    // Three slots with mask 2 agree in size, but 3 is no power of two: i & 2 yields only 0 or 2
    // and never reaches slot 1. In the other cases the mask does not fit the ring sizes or the
    // rings differ.
    const struct
    {
        const char* name;
        CMutation mutation;
    } cases[] = {
        {"three of each, mask 2",
         [](IWriteDataStream& stream)
         {
             Ring("values", "value", 3, 3)(stream);
             Ring("times", "time", 3, 3)(stream);
             Int("mask", 2)(stream);
         }},
        {"rings of different sizes", Ring("times", "time", 8, 8)},
        {"mask not matching", Int("mask", 7)},
        {"no rings, mask 3",
         [](IWriteDataStream& stream)
         {
             Ring("values", "value", 0, 0)(stream);
             Ring("times", "time", 0, 0)(stream);
         }},
    };
    for (const auto& row : cases)
    {
        for (const bool partial : {false, true})
        {
            const auto stored = StoredWith(row.mutation);
            CSweptValues history = MakeThreeSamples();
            // Such data empties the object in both modes; only the result differs, true for a
            // partial stream and false for a complete one.
            EXPECT_EQ(partial ? history.DeSerialize(Orvik::Serialization::CPartialReadStream(*stored)) : history.DeSerialize(*stored),
                      partial)
                << row.name;
            EXPECT_EQ(history.GetCapacity(), 0) << row.name;
            EXPECT_EQ(history.GetPointsCount(), 0) << row.name;
            // The default becomes 0, although both the old object and the stream had -1, while the
            // duration of 4 is taken from the stream.
            EXPECT_EQ(history.GetDefaultValue(), 0.0) << row.name;
            EXPECT_EQ(history.GetDuration(), 4.0) << row.name;
            EXPECT_EQ(history.Evaluate(0.0), 0.0) << row.name;
            EXPECT_FALSE(history.AddPoint(10.0, 1.0)) << row.name;
            EXPECT_EQ(ToXmlText(*ThroughXml<IFunction>(history)), ToXmlText(history)) << row.name;
        }
    }
}

TEST(SweptValuesStorage, RefusesCountsAndIndexesOutsideTheRings)
{
    // The stored mask is 3 and the points count 4, so the index may run from -1 to 3 and the count
    // from 0 to 4. Index -1 means no newest sample, which contradicts 4 points.
    const struct
    {
        const char* name;
        CMutation mutation;
    } cases[] = {
        {"huge value count", Ring("values", "value", 1 << 30, 4)},
        {"negative value count", Ring("values", "value", -4, 4)},
        {"largest time count", Ring("times", "time", INT_MAX, 4)},
        {"index past the mask", Int("currentIndex", 4)},
        {"index below -1", Int("currentIndex", -2)},
        {"lowest index", Int("currentIndex", INT_MIN)},
        {"more points than slots", Int("pointsCount", 5)},
        {"negative points count", Int("pointsCount", -1)},
        {"points without a newest slot", Int("currentIndex", -1)},
    };
    for (const auto& row : cases)
    {
        for (const bool partial : {false, true})
        {
            const auto stored = StoredWith(row.mutation);
            CSweptValues history = MakeThreeSamples();
            const std::string before = ToXmlText(history);
            // Unlike rings that do not match, these values fail the read in both modes and leave
            // the target as it was, samples included.
            EXPECT_FALSE(partial ? history.DeSerialize(Orvik::Serialization::CPartialReadStream(*stored)) : history.DeSerialize(*stored))
                << row.name;
            EXPECT_EQ(ToXmlText(history), before) << row.name;
            EXPECT_EQ(history.Evaluate(-1.5), 15.0) << row.name;
        }
    }
}

TEST(SweptValuesStorage, KeepsMissingFieldsOnAPartialStream)
{
    const auto stored = StoredWith([](IWriteDataStream&) {});
    ASSERT_TRUE(stored->RemoveValue("duration"));
    CSweptValues partial;
    partial.SetDuration(7.0);
    EXPECT_TRUE(partial.DeSerialize(Orvik::Serialization::CPartialReadStream(*stored)));
    EXPECT_EQ(partial.GetDuration(), 7.0);
    EXPECT_EQ(partial.Evaluate(-3.0), 11.0);

    CSweptValues complete;
    complete.SetDuration(7.0);
    // A complete stream reports the missing field by returning false and resets the duration to 0,
    // but still loads the samples. A partial stream keeps the 7 and succeeds.
    EXPECT_FALSE(complete.DeSerialize(*stored));
    EXPECT_EQ(complete.GetDuration(), 0.0);
    EXPECT_EQ(complete.Evaluate(-3.0), 11.0);
}

TEST(SweptValuesRegistry, CreatesAnEmptyHistory)
{
    // The second argument names the interface that the returned pointer is cast to, so the two
    // must stay the same.
    const std::unique_ptr<IFunction> created(static_cast<IFunction*>(Orvik::Runtime::CreateRegisteredObject(
        "{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}", Orvik::Runtime::TTypeIdentity<IFunction>::Id)));
    ASSERT_NE(dynamic_cast<CSweptValues*>(created.get()), nullptr);
    EXPECT_EQ(created->GetTypeId(), std::string("{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}"));
    EXPECT_EQ(ToXmlText(*created), ToXmlText(CSweptValues()));
}
} // namespace
