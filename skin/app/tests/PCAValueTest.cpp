/*
 * Exercises a value that holds a table of presets and a map computed from them. FillAnalysis
 * builds a known three by three table; the tests store it, read it back into another object and
 * compare both the samples and the projected points. Other tests feed hand-written streams with
 * zero, missing or contradictory counts and sizes. A refused stream has to leave the earlier
 * presets and their analysis as they were, so those tests fill the value before reading into it.
 */
#include "skin/app/model_actions/CPCADataPropertyValue.h"

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
using ModelActions::CPCADataPropertyValue;

// Three presets of three variables, analysed.
void FillAnalysis(CPCADataPropertyValue& value)
{
    // The count given here matches the three samples in each preset below; Analyse comes last so
    // that the map covers all of them.
    value.Reset(3);
    const std::vector<std::vector<double>> presets{{0.1, 0.9, 0.3}, {0.7, 0.2, 0.5}, {0.4, 0.4, 0.8}};
    for (const std::vector<double>& preset : presets)
        ASSERT_TRUE(value.AddPreset(preset));
    value.Analyse();
}

// EXPECT is used because ASSERT needs a function returning void; after a failure the caller still
// gets the stream and goes on.
Serialization::CMemDataObject Stored(const CPCADataPropertyValue& value)
{
    Serialization::CMemDataObject stream;
    EXPECT_TRUE(value.Serialize(stream));
    return stream;
}

TEST(PCADataPropertyValue, ARoundTripKeepsTheSamplesAndRebuildsTheMap)
{
    CPCADataPropertyValue value;
    FillAnalysis(value);
    Serialization::CMemDataObject stream = Stored(value);
    std::int64_t size = 0;
    // With a null buffer the read only reports the size, 3 presets * 3 variables * 8 bytes = 72,
    // which the second read then passes along with a buffer of nine doubles.
    ASSERT_TRUE(stream.ReadData("binary_data", nullptr, size));
    EXPECT_EQ(size, 3 * 3 * 8);
    std::vector<double> raw(9);
    ASSERT_TRUE(stream.ReadData("binary_data", static_cast<void*>(raw.data()), size));
    // The sample of variable v in preset p is at v * 3 + p, so raw[1] is the first variable of the
    // second preset and raw[3] starts the second variable.
    EXPECT_EQ(raw[0], 0.1) << "column after column";
    EXPECT_EQ(raw[1], 0.7);
    EXPECT_EQ(raw[3], 0.9);

    // The cast checks nothing at run time, so the interface identifier passed in must name the
    // same type as the cast.
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> created(
        static_cast<DataModel::Objects::IDynamicPropertyValue*>(Runtime::CreateRegisteredObject(
            value.GetTypeId(), Runtime::TTypeIdentity<DataModel::Objects::IDynamicPropertyValue>::Id)));
    ASSERT_NE(created, nullptr) << "the class is registered under its identifier";
    ASSERT_TRUE(created->DeSerialize(stream));
    EXPECT_TRUE(created->IsEqual(value));
    EXPECT_TRUE(value.IsEqual(*created));
    const auto& read = *static_cast<CPCADataPropertyValue*>(created->GetInterface(value.GetTypeId()));
    std::vector<double> mine{0.4, 0.4, 0.8};
    std::vector<double> theirs = mine;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Each map gets its own copy of the sample, so nothing one call does to its vector reaches the
    // other. The results are compared exactly: the map that was read must give the same doubles.
    ASSERT_TRUE(value.GetMap().ProjectToMap(mine, x1, y1));
    ASSERT_TRUE(read.GetMap().ProjectToMap(theirs, x2, y2));
    EXPECT_EQ(x1, x2);
    EXPECT_EQ(y1, y2);

    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> clone(value.Clone());
    EXPECT_TRUE(clone->IsEqual(value));
    CPCADataPropertyValue other;
    EXPECT_FALSE(other.IsEqual(value));
}

TEST(PCADataPropertyValue, NoPresetsReadsAsAnEmptyValue)
{
    CPCADataPropertyValue value;
    // The value is filled first, so the zeros below show that reading drops the old presets and
    // their analysis.
    FillAnalysis(value);
    Serialization::CMemDataObject stream;
    stream.WriteInt64("variables_count", 3);
    stream.WriteInt64("values_count", 0);
    ASSERT_TRUE(value.DeSerialize(stream));
    EXPECT_EQ(value.GetPresetCount(), 0);
    EXPECT_EQ(value.GetModel().GetEigenvalues().size(), 0);
    std::vector<double> values{0.1, 0.2, 0.3};
    double x = 0, y = 0;
    EXPECT_FALSE(value.GetMap().ProjectToMap(values, x, y));
}

struct MalformedCase
{
    const char* name;
    std::int64_t variables;
    std::int64_t rows;
    std::int64_t bytes; // -1: no "binary_data"
    double sample;
};

class PCADataPropertyValueMalformed : public ::testing::TestWithParam<MalformedCase>
{
};

TEST_P(PCADataPropertyValueMalformed, FailsAndKeepsTheValue)
{
    const MalformedCase& c = GetParam();
    CPCADataPropertyValue value;
    FillAnalysis(value);
    Serialization::CMemDataObject stream;
    // The counts and the byte length are written independently of each other, which lets a case
    // make them disagree.
    stream.WriteInt64("variables_count", c.variables);
    stream.WriteInt64("values_count", c.rows);
    if (c.bytes >= 0)
    {
        // Only whole samples are filled in: 47 bytes give 5 samples, and the last 7 bytes stay
        // zero.
        std::vector<double> samples(static_cast<std::size_t>(c.bytes / 8), c.sample);
        std::vector<unsigned char> bytes(static_cast<std::size_t>(c.bytes));
        // The data pointer of an empty vector may be null, which memcpy must not be given even for
        // a length of zero.
        if (!samples.empty())
            std::memcpy(bytes.data(), samples.data(), samples.size() * sizeof(double));
        stream.WriteData("binary_data", bytes.data(), c.bytes);
    }
    EXPECT_FALSE(value.DeSerialize(stream));
    CPCADataPropertyValue expected;
    FillAnalysis(expected);
    EXPECT_TRUE(value.IsEqual(expected));
    // The eigenvalues are compared as well, to show that the analysis survived along with the
    // samples.
    EXPECT_EQ(value.GetModel().GetEigenvalues(), expected.GetModel().GetEigenvalues());
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Two variables by three presets need 48 bytes, hence 47 and 56 as wrong lengths. In
// CountsOverflowing the product 2^124 wraps to 0 in 64 bits and would agree with the empty data,
// so multiplying before checking the counts would accept it.
INSTANTIATE_TEST_SUITE_P(
    Streams, PCADataPropertyValueMalformed,
    ::testing::Values(MalformedCase{"NegativeVariables", -1, 2, 16, 0.5},
                      MalformedCase{"NegativeRows", 2, -3, 48, 0.5},
                      MalformedCase{"TooManyVariables", 129, 1, 129 * 8, 0.5},
                      MalformedCase{"TooManyPresets", 1, 32769, 32769 * 8, 0.5},
                      MalformedCase{"TooManyValues", 128, 8193, 0, 0.5},
                      MalformedCase{"CountsOverflowing", std::int64_t{1} << 62, std::int64_t{1} << 62, 0,
                                    0.5},
                      MalformedCase{"BytesShort", 2, 3, 47, 0.5}, MalformedCase{"BytesLong", 2, 3, 56, 0.5},
                      MalformedCase{"NoBytes", 2, 3, -1, 0.5}, MalformedCase{"NotANumber", 2, 3, 48, kNaN},
                      MalformedCase{"Infinite", 2, 3, 48, std::numeric_limits<double>::infinity()}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST(PCADataPropertyValue, PresetsWithAPointAtTheTriangulationsCentreGiveAMap)
{
    // Found by the fuzz target: a stored pair of presets whose map puts a
    // point where the triangulation's hash has its centre.
    const char* text = "<value variables_count=\"2\" values_count=\"2\" "
                       "binary_data=\"AAAAAAAA====================AADoPxAAAAAAAOA/AAAAAAAA8D8x\"/>";
    Serialization::CXmlDataObject stream("value", Serialization::kXmlAttributes);
    ASSERT_TRUE(stream.Parse(text, std::strlen(text)));
    CPCADataPropertyValue value;
    if (!value.DeSerialize(stream))
        GTEST_SKIP() << "the reader refuses the samples";
    std::vector<double> probe(2, 0.5);
    // The result is not checked: the test passes when building the map and this call both return.
    value.GetMap().Synthesize(0.5, 0.5, probe);
}

TEST(PCADataPropertyValue, APartialStreamWithoutCountsKeepsTheValue)
{
    CPCADataPropertyValue value;
    FillAnalysis(value);
    Serialization::CMemDataObject complete;
    EXPECT_FALSE(value.DeSerialize(complete));
    Serialization::CMemDataObject partial;
    // The flag is the sole difference between the two empty streams: without it the missing counts
    // are an error, with it they mean no change.
    partial.SetFlag(true);
    EXPECT_TRUE(value.DeSerialize(partial));
    EXPECT_EQ(value.GetPresetCount(), 3);
}
} // namespace
} // namespace Orvik::AppEngine::Testing
