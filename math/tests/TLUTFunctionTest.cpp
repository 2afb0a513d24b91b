/*
 * Exercises functions that look values up in a table of samples over a range, their circular
 * variants with an offset and a readable window, and the older circular form with an offset in x
 * units. Most storage tests write the parts of a table or ring by hand, so that counts, sizes and
 * limits can contradict each other. Sweep evaluates a function before and after a refused read,
 * and equal results mean that nothing was changed. The last part sends empty tables through the
 * memory and XML data objects and the class registry.
 */
#include "math/TLUTFunction.h"
#include "math/TCircularLUTFunction.h"
#include "math/TDeprecatedCircularLUTFunction.h"
#include "math/tests/MathTestStreams.h"

#include "foundation/serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::Math;
using Orvik::Math::Testing::CWriter;
using Orvik::Math::Testing::ToXmlText;
using Orvik::Serialization::CMemDataObject;
using Orvik::Serialization::CXmlDataObject;
using Orvik::Serialization::EXmlLayout;
using Orvik::Serialization::IWriteDataStream;

template <class T> T Square(T x)
{
    return x * x;
}

// Evaluates the function over a wide grid that crosses the range and both
// infinities, so that a read outside the storage shows under the sanitizers.
std::vector<double> Sweep(const IFunction& function)
{
    std::vector<double> values;
    // The step is a power of two, so x is exact and the loop does reach 3.0. It adds 97 values,
    // and the three calls below bring the total to 100.
    for (double x = -3.0; x <= 3.0; x += 0.0625)
    {
        values.push_back(function.Evaluate(x));
    }
    values.push_back(function.Evaluate(std::numeric_limits<double>::infinity()));
    values.push_back(function.Evaluate(-std::numeric_limits<double>::infinity()));
    // The results are compared with ==, which NaN would fail, so a NaN argument must give an
    // ordinary value here.
    values.push_back(function.Evaluate(std::numeric_limits<double>::quiet_NaN()));
    return values;
}

// Describes a stored table, by default a sound one of three samples over [-1, 2]. The flags leave
// single values out, and bytes is independent of count so that the two can disagree.
template <class T> struct CStoredTable
{
    bool hasMin = true;
    T min = T(-1);
    bool hasMax = true;
    T max = T(2);
    bool hasCount = true;
    int count = 3;
    bool hasValues = true;
    // The size of the block in bytes, not in samples: 12 for float and 24 for double by default.
    std::int64_t bytes = 3 * sizeof(T);
};

template <class T> bool WriteNumber(IWriteDataStream& stream, const char* name, T value)
{
    // The choice is made at compile time, so the stored number has the precision of the table's
    // sample type.
    if constexpr (sizeof(T) == sizeof(float))
    {
        return stream.WriteFloat(name, value);
    }
    else
    {
        return stream.WriteDouble(name, value);
    }
}

// A stream holding "table" with the given parts; the block holds the values
// 7, 8, 9, ... as far as its size goes (a size beyond 16 KiB writes no block).
template <class T> void WriteTable(IWriteDataStream& stream, const CStoredTable<T>& stored)
{
    stream.WriteObject("table", CWriter(
                                    [&](IWriteDataStream& table)
                                    {
                                        if (stored.hasMin)
                                        {
                                            WriteNumber(table, "min", stored.min);
                                        }
                                        if (stored.hasMax)
                                        {
                                            WriteNumber(table, "max", stored.max);
                                        }
                                        if (stored.hasCount)
                                        {
                                            table.WriteInt("valuesCount", stored.count);
                                        }
                                        // The limit keeps an absurd size from causing a huge
                                        // allocation in the test itself.
                                        if (stored.hasValues && stored.bytes <= 16384)
                                        {
                                            // One extra sample keeps the vector from being empty
                                            // when bytes is 0, and covers sizes that are no
                                            // multiple of T: 4 bytes of double need one whole
                                            // element. Just bytes are written, so the spare does
                                            // not reach the stream.
                                            std::vector<T> values(
                                                static_cast<std::size_t>(stored.bytes) / sizeof(T) + 1);
                                            for (std::size_t i = 0; i < values.size(); ++i)
                                            {
                                                values[i] = static_cast<T>(7 + i);
                                            }
                                            table.WriteData("values", values.data(), stored.bytes);
                                        }
                                        return true;
                                    }));
}

// The fixture is empty; it exists so that the tests below run once for each of the six listed
// types, which combine float and double with nearest, linear and spline lookup.
template <class F> class StoredLookupTable : public ::testing::Test
{
};
using FunctionTypes =
    ::testing::Types<CFloatNearestLUTFunction, CFloatLinearLUTFunction, CFloatSplineLUTFunction,
                     CDoubleNearestLUTFunction, CDoubleLinearLUTFunction, CDoubleSplineLUTFunction>;
TYPED_TEST_SUITE(StoredLookupTable, FunctionTypes);

TYPED_TEST(StoredLookupTable, ReadsIntoTheRegistryObject)
{
    using T = typename TypeParam::ValueType;
    TypeParam function;
    CMemDataObject stream;
    WriteTable<T>(stream, {});
    EXPECT_TRUE(function.DeSerialize(stream));
    EXPECT_EQ(function.GetTable().GetCount(), 3);
    // Three samples over [-1, 2] lie 1.5 apart, at -1, 0.5 and 2. At these points all three lookup
    // methods must return the sample itself, so one set of values fits all types.
    EXPECT_EQ(function.Evaluate(-1.0), 7.0);
    EXPECT_EQ(function.Evaluate(0.5), 8.0);
    EXPECT_EQ(function.Evaluate(2.0), 9.0);
    // Beyond max the last sample is returned.
    EXPECT_EQ(function.Evaluate(5.0), 9.0);
}

// The stored forms that must not change the table: each fails the read and
// leaves the table as it was, whatever the reader's flag.
TYPED_TEST(StoredLookupTable, RefusesUnsoundTablesAndStaysAsItWas)
{
    using T = typename TypeParam::ValueType;
    constexpr T kInf = std::numeric_limits<T>::infinity();
    // Three quarters of the largest finite value: both ends of the range are finite, but the width
    // from -kHuge to kHuge is 1.5 times the maximum and overflows.
    constexpr T kHuge = std::numeric_limits<T>::max() / T(2) * T(1.5);
    // A width so small that dividing 999 steps by it overflows, although min, max and the width
    // are all finite.
    constexpr T kTiny = std::numeric_limits<T>::denorm_min() * T(8);
    // Starts from the sound default and changes just what the case names, so a refusal can be
    // traced to that change.
    const auto with = [](auto change)
    {
        CStoredTable<T> stored;
        change(stored);
        return stored;
    };
    // In the wrapping case, 0x40000001 samples of 4 bytes come to 0x100000004 bytes, which is 4
    // when cut to 32 bits and would match the 4-byte block. The size check therefore needs a wider
    // type than 32 bits.
    const struct
    {
        const char* name;
        CStoredTable<T> stored;
    } cases[] = {
        {"short block", with([](auto& s) { s.count = 4; })},
        {"long block", with([](auto& s) { s.count = 2; })},
        {"negative count", with([](auto& s) { s.count = -3, s.bytes = 0; })},
        {"count beyond the block", with([](auto& s) { s.count = 1 << 30; })},
        {"count whose size wraps", with([](auto& s) { s.count = 0x40000001, s.bytes = 4; })},
        {"NaN min", with([](auto& s) { s.min = std::numeric_limits<T>::quiet_NaN(); })},
        {"infinite max", with([](auto& s) { s.max = kInf; })},
        {"infinite min", with([](auto& s) { s.min = -kInf; })},
        {"overflowing width", with([](auto& s) { s.min = -kHuge, s.max = kHuge; })},
        {"overflowing scale",
         with([](auto& s) { s.min = 0, s.max = kTiny, s.count = 1000, s.bytes = 1000 * sizeof(T); })},
        {"missing values", with([](auto& s) { s.hasValues = false; })},
        {"missing count", with([](auto& s) { s.hasCount = false; })},
        {"missing min", with([](auto& s) { s.hasMin = false; })},
    };
    for (const bool partial : {false, true})
    {
        for (const auto& c : cases)
        {
            // A partial stream may leave min out: the table keeps its own.
            if (partial && !c.stored.hasMin)
            {
                // Missing count or missing values stays in the list for partial streams too: the
                // two belong together, and one without the other is refused.
                continue;
            }
            // A new function is made for each case, so one that was wrongly changed cannot affect
            // the next.
            TypeParam function(5, &Square<T>, T(0), T(1));
            const std::vector<double> before = Sweep(function);
            CMemDataObject stream;
            WriteTable<T>(stream, c.stored);
            const bool read =
                partial ? function.DeSerialize(Orvik::Serialization::CPartialReadStream(stream)) : function.DeSerialize(stream);
            EXPECT_FALSE(read) << c.name << (partial ? " (partial)" : "");
            EXPECT_EQ(function.GetTable().GetCount(), 5) << c.name;
            EXPECT_EQ(function.GetTable().GetMin(), T(0)) << c.name;
            EXPECT_EQ(function.GetTable().GetMax(), T(1)) << c.name;
            // Exact equality over the whole grid shows that neither the samples nor the range were
            // touched.
            EXPECT_EQ(Sweep(function), before) << c.name;
        }
    }
}

TYPED_TEST(StoredLookupTable, KeepsWhatAPartialStreamLacks)
{
    using T = typename TypeParam::ValueType;
    TypeParam function(5, &Square<T>, T(0), T(1));
    const CMemDataObject empty;
    EXPECT_TRUE(function.DeSerialize(Orvik::Serialization::CPartialReadStream(empty)));
    EXPECT_EQ(function.GetTable().GetCount(), 5);
    EXPECT_EQ(function.Evaluate(1.0), 1.0);

    CMemDataObject onlyMax;
    onlyMax.WriteObject("table",
                        CWriter([](IWriteDataStream& table) { return WriteNumber(table, "max", T(2)); }));
    // A range may be changed without new samples.
    EXPECT_TRUE(function.DeSerialize(Orvik::Serialization::CPartialReadStream(onlyMax)));
    EXPECT_EQ(function.GetTable().GetMax(), T(2));
    // The five samples now span [0, 2], so the last one, 1 * 1 = 1, has moved from x = 1 to x = 2.
    EXPECT_EQ(function.Evaluate(2.0), 1.0);
    EXPECT_EQ(function.Evaluate(0.0), 0.0);
}

TYPED_TEST(StoredLookupTable, FailsOnACompleteStreamWithoutTheTable)
{
    using T = typename TypeParam::ValueType;
    TypeParam function(5, &Square<T>, T(0), T(1));
    CMemDataObject empty;
    // A missing table is a failure on a complete stream, yet the old table stays usable.
    EXPECT_FALSE(function.DeSerialize(empty));
    EXPECT_EQ(function.GetTable().GetCount(), 5);
    EXPECT_EQ(function.Evaluate(1.0), 1.0);
}

using CRing = CFloatLinearCircularLUTFunction;

// With samples 0, 1, 2 and so on at whole x, a result tells directly which position of the table
// was read.
float Index(float x)
{
    return x;
}

TEST(CircularLookupTable, ReadsLikeItsTableButWrapsAtMax)
{
    CRing ring(5, &Index, 0.0f, 4.0f);
    const CFloatLinearLUTFunction plain(5, &Index, 0.0f, 4.0f);
    for (const double x : {0.0, 0.5, 1.0, 2.25, 3.5, 3.99})
    {
        EXPECT_EQ(ring.Evaluate(x), plain.Evaluate(x)) << x;
    }
    // The last sample shares its place with the first: five samples make a ring of four steps, and
    // x = 4 reads sample 0 where a plain table would give its last one.
    EXPECT_EQ(ring.Evaluate(4.0), 0.0);
}

TEST(CircularLookupTable, RotatesByTheOffset)
{
    CRing ring(5, &Index, 0.0f, 4.0f);
    // The arguments are offset, current index and limit. With the last two equal no part of the
    // ring is masked, so the rotation shows alone.
    ASSERT_TRUE(ring.SetWindow(2, 0, 0));
    EXPECT_EQ(ring.Evaluate(0.0), 2.0);
    EXPECT_EQ(ring.Evaluate(1.5), 3.5);
    // Position 2 + 2 = 4 is the end of the ring and wraps to sample 0.
    EXPECT_EQ(ring.Evaluate(2.0), 0.0);
}

TEST(CircularLookupTable, ReadsTheCurrentSampleOutsideTheWindow)
{
    CRing ring(5, &Index, 0.0f, 4.0f);
    // The window runs from the current index 1 up to the limit 3. Positions outside it read sample
    // 1.
    ASSERT_TRUE(ring.SetWindow(0, 1, 3));
    EXPECT_EQ(ring.Evaluate(0.5), 1.0);
    EXPECT_EQ(ring.Evaluate(1.5), 1.5);
    EXPECT_EQ(ring.Evaluate(2.75), 2.75);
    // The limit itself is outside: 2.75 is still read from the table, 3.0 is not.
    EXPECT_EQ(ring.Evaluate(3.0), 1.0);
    // With the current index above the limit the window wraps: it covers 3 to the end and 0 up to
    // 1. Position 2 lies in the gap and reads sample 3.
    ASSERT_TRUE(ring.SetWindow(0, 3, 1));
    EXPECT_EQ(ring.Evaluate(0.5), 0.5);
    EXPECT_EQ(ring.Evaluate(2.0), 3.0);
    EXPECT_EQ(ring.Evaluate(3.5), 3.5);
}

TEST(CircularLookupTable, KeepsItsWindowInsideTheRing)
{
    CRing ring(7, &Index, 0.0f, 6.0f);
    // The largest values that seven samples allow: the ring positions are 0 to 5, because sample 6
    // coincides with sample 0, while the limit may be 6.
    ASSERT_TRUE(ring.SetWindow(5, 4, 6));
    EXPECT_FALSE(ring.SetWindow(6, 0, 0));
    EXPECT_FALSE(ring.SetWindow(0, -1, 0));
    EXPECT_FALSE(ring.SetWindow(0, 0, 7));
    // Shrinking must pull the state back in. Offset 5 and current index 4 no longer fit and become
    // 0, and limit 6 becomes the last index, 2.
    ring.SetCount(3);
    EXPECT_EQ(ring.GetCount(), 3);
    EXPECT_EQ(ring.GetCurrentIndex(), 0);
    EXPECT_EQ(ring.GetOffset(), 0);
    EXPECT_EQ(ring.GetLimit(), 2);
    // The values do not matter here; the call gives the sanitizers a chance to catch a read
    // outside the smaller storage.
    Sweep(ring);
}

// A stored ring whose state would read outside its samples is refused as a
// whole; the ring stays as it was.
TEST(CircularLookupTable, RefusesStoredStatesOutsideTheRing)
{
    struct CState
    {
        const char* name;
        int offset, currentIndex, count, limit;
    };
    // For the five stored samples, offset and current index may be 0 to 3 and the limit at most 4.
    // In the last row the count disagrees with the stored table.
    const CState states[] = {
        {"negative offset", -1, 0, 5, 0},       {"offset past the ring", 4, 0, 5, 0},
        {"huge offset", 1 << 30, 0, 5, 0},      {"current index past the ring", 0, 4, 5, 0},
        {"negative limit", 0, 0, 5, -2},        {"limit past the end", 0, 1, 5, 5},
        {"count of another table", 0, 0, 9, 0},
    };
    for (const CState& state : states)
    {
        CRing ring(3, &Index, 0.0f, 2.0f);
        // A state other than the initial one, so a refused read that reset it would be noticed.
        ASSERT_TRUE(ring.SetWindow(1, 1, 0));
        const std::vector<double> before = Sweep(ring);
        CMemDataObject stream;
        // The table itself is sound and larger than the ring's own. If it were taken over before
        // the state is checked, the count would change from 3 to 5.
        stream.WriteObject("function", CFloatLinearLUTFunction(5, &Index, 0.0f, 4.0f));
        stream.WriteInt("offset", state.offset);
        stream.WriteInt("currentIndex", state.currentIndex);
        stream.WriteInt("count", state.count);
        stream.WriteInt("limit", state.limit);
        EXPECT_FALSE(ring.DeSerialize(stream)) << state.name;
        EXPECT_EQ(ring.GetCount(), 3) << state.name;
        EXPECT_EQ(ring.GetOffset(), 1) << state.name;
        EXPECT_EQ(Sweep(ring), before) << state.name;
    }
}

TEST(CircularLookupTable, ReadsAStoredStateInsideTheRing)
{
    CRing ring(3, &Index, 0.0f, 2.0f);
    CMemDataObject stream;
    stream.WriteObject("function", CFloatLinearLUTFunction(5, &Index, 0.0f, 4.0f));
    stream.WriteInt("offset", 3);
    stream.WriteInt("currentIndex", 1);
    stream.WriteInt("count", 5);
    stream.WriteInt("limit", 4);
    ASSERT_TRUE(ring.DeSerialize(stream));
    EXPECT_EQ(ring.GetCount(), 5);
    // The offset is added first and the window is applied to the result: 0 + 3 = 3 lies between 1
    // and 4, so sample 3 is read.
    EXPECT_EQ(ring.Evaluate(0.0), 3.0);
    EXPECT_EQ(ring.Evaluate(0.5), 3.5);
    // 1.5 + 3 = 4.5 wraps to 0.5, which is before the window, so the current sample 1 is returned.
    EXPECT_EQ(ring.Evaluate(1.5), 1.0);
    // 3.5 + 3 = 6.5 wraps to 2.5, inside the window.
    EXPECT_EQ(ring.Evaluate(3.5), 2.5);
}

TEST(CircularLookupTable, KeepsWhatAPartialStreamLacks)
{
    CRing ring(5, &Index, 0.0f, 4.0f);
    CMemDataObject stream;
    stream.WriteInt("offset", 1);
    EXPECT_TRUE(ring.DeSerialize(Orvik::Serialization::CPartialReadStream(stream)));
    EXPECT_EQ(ring.GetCount(), 5);
    EXPECT_EQ(ring.Evaluate(0.0), 1.0);
    // Without the partial wrapper the same stream lacks the table and the other values, so the
    // read fails and the earlier offset stays.
    EXPECT_FALSE(ring.DeSerialize(stream));
    EXPECT_EQ(ring.GetOffset(), 1);
}

TEST(CircularLookupTable, RefusesAnUnsoundStoredTable)
{
    CRing ring(3, &Index, 0.0f, 2.0f);
    const std::vector<double> before = Sweep(ring);
    CMemDataObject stream;
    stream.WriteObject("function", CWriter(
                                       [](IWriteDataStream& function)
                                       {
                                           // Nine samples are announced, but the default block
                                           // holds three floats, 12 bytes.
                                           WriteTable<float>(function, {.count = 9});
                                           return true;
                                       }));
    // The ring's own count agrees with the table's, so the refusal has to come from the block
    // size. It must reach the ring even through a partial stream.
    stream.WriteInt("count", 9);
    EXPECT_FALSE(ring.DeSerialize(Orvik::Serialization::CPartialReadStream(stream)));
    EXPECT_EQ(ring.GetCount(), 3);
    EXPECT_EQ(Sweep(ring), before);
}

TEST(DeprecatedCircularLookupTable, ShiftsAndWrapsOnceOverTheRange)
{
    CFloatSplineDeprecatedCircularLUTFunction function(11, &Square<float>, 0.0f, 1.0f);
    // This offset is a distance in x, unlike the ring's offset, which counts samples.
    function.SetOffsetValue(0.25f);
    const auto& table = function.GetTable();
    // The comparison is exact, so the expected position is computed in float as well; 0.9 + 0.25
    // passes the end of the range and wraps to 0.15.
    EXPECT_EQ(function.Evaluate(0.9), table.Evaluate(0.9f + 0.25f - 1.0f));
    EXPECT_EQ(function.Evaluate(0.5), table.Evaluate(0.75f));
    // The square of 0.15 is 0.0225. The tolerance allows for the spline's error between the 11
    // samples.
    EXPECT_NEAR(function.Evaluate(0.9), 0.0225, 1e-3);
}

TEST(DeprecatedCircularLookupTable, NeedsBothStoredValues)
{
    const CFloatSplineDeprecatedCircularLUTFunction source(4, &Square<float>, 0.0f, 1.0f);
    CMemDataObject stream;
    ASSERT_TRUE(source.Serialize(stream));
    CFloatSplineDeprecatedCircularLUTFunction target;
    EXPECT_TRUE(target.DeSerialize(stream));
    // With the offset gone the table alone is not enough for a complete stream.
    stream.RemoveValue("offsetValue");
    EXPECT_FALSE(target.DeSerialize(stream));
}

// Stores the function as the typed value "value" of a memory data object, or
// of an XML document of the layout whose text is then parsed again, and reads
// it back into an empty slot through the class registry; null on failure.
std::unique_ptr<IFunction> StoredAndRead(const IFunction& function, const EXmlLayout* layout)
{
    IFunction* slot = nullptr;
    // The reader keeps the address of the slot and puts the object it creates there. The slot
    // starts out null, so the class must come from the stored type id and not from an existing
    // object.
    Orvik::Serialization::TRuntimeDeSerializer<IFunction> reader(&slot);
    if (layout == nullptr)
    {
        CMemDataObject stream;
        // The read is attempted only if the write succeeded.
        if (!stream.WriteObject("value", Orvik::Serialization::CTypeSerializer(&function)) ||
            !stream.ReadObject("value", reader))
        {
            return nullptr;
        }
        return std::unique_ptr<IFunction>(slot);
    }
    CXmlDataObject written("Data", *layout);
    char* text = nullptr;
    if (!written.WriteObject("value", Orvik::Serialization::CTypeSerializer(&function)) ||
        !written.ToText(text))
    {
        return nullptr;
    }
    // Takes over the character array that ToText returned through its argument, so it is freed on
    // each way out.
    const std::unique_ptr<char[]> printed(text);
    // A second document is parsed from the text, so the read can see nothing but what the text
    // carries.
    CXmlDataObject parsed("Data", *layout);
    if (!parsed.Parse(printed.get()) || !parsed.ReadObject("value", reader))
    {
        return nullptr;
    }
    return std::unique_ptr<IFunction>(slot);
}

// A curve of no points over [0, 22000], as the convolver makes for the
// spectrum of a sample rate that is not positive.
template <class F> std::unique_ptr<IFunction> EmptyCurve()
{
    using T = typename F::ValueType;
    // With a count of 0 there is nothing to sample, so no generator function is needed; the range
    // is given all the same and belongs to the stored form.
    return std::make_unique<F>(0, nullptr, T(0), T(22000));
}

TEST(EmptyLookupTable, RoundTripsThroughEveryDataObject)
{
    // The lambda runs at once and lets the list be const. An initializer list would not do, since
    // it copies its elements and unique_ptr cannot be copied.
    const std::vector<std::unique_ptr<IFunction>> curves = []
    {
        std::vector<std::unique_ptr<IFunction>> made;
        made.push_back(EmptyCurve<CFloatNearestLUTFunction>());
        made.push_back(EmptyCurve<CFloatLinearLUTFunction>());
        made.push_back(EmptyCurve<CFloatSplineLUTFunction>());
        made.push_back(EmptyCurve<CDoubleNearestLUTFunction>());
        made.push_back(EmptyCurve<CDoubleLinearLUTFunction>());
        made.push_back(EmptyCurve<CDoubleSplineLUTFunction>());
        made.push_back(EmptyCurve<CFloatNearestCircularLUTFunction>());
        made.push_back(EmptyCurve<CFloatLinearCircularLUTFunction>());
        made.push_back(EmptyCurve<CFloatSplineCircularLUTFunction>());
        made.push_back(EmptyCurve<CDoubleSplineCircularLUTFunction>());
        made.push_back(EmptyCurve<CFloatSplineDeprecatedCircularLUTFunction>());
        return made;
    }();
    const EXmlLayout layouts[] = {Orvik::Serialization::kXmlAttributes, Orvik::Serialization::kXmlElements,
                                  Orvik::Serialization::kXmlTypedElements};
    for (const std::unique_ptr<IFunction>& curve : curves)
    {
        const std::string stored = ToXmlText(*curve);
        // The null pointer stands for the memory data object; the other three select an XML
        // layout.
        for (const EXmlLayout* layout :
             {static_cast<const EXmlLayout*>(nullptr), &layouts[0], &layouts[1], &layouts[2]})
        {
            const std::unique_ptr<IFunction> read = StoredAndRead(*curve, layout);
            ASSERT_NE(read, nullptr) << stored << (layout != nullptr ? *layout : -1);
            // Equal texts mean that type and stored values survived. The sweep then checks that
            // the empty table that was read evaluates like its source at all 100 points.
            EXPECT_EQ(ToXmlText(*read), stored);
            EXPECT_EQ(Sweep(*read), Sweep(*curve));
        }
    }
}
} // namespace
