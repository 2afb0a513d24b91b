/*
 * Checks how single model values are written to a stream entry and read back into a capture.
 * Parameters and strings go through ModelValueSerializer and its reader; curves go through
 * ModelTypedValueDeSerializer, which also restores the class of the function. An attribute holder
 * ties the reader or writer to one named entry of the stream. The main rule under test is what
 * happens when an entry gives no usable value: a complete stream resets the capture to its default
 * and reports failure, a partial one leaves the current value and succeeds.
 */
#include "datamodel/serialization/ModelValueSerializer.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/CCurveInfo.h"
#include "datamodel/objects/CMTCaptureParam.h"
#include "datamodel/serialization/ModelTypedValueSerializer.h"
#include "datamodel/tests/XmlReadBack.h"

#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/CReadDataStreamAttribute.h"
#include "foundation/serialization/CWriteDataStreamAttribute.h"
#include "math/CConstantFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace
{
using namespace Orvik::DataModel;
using namespace Orvik::DataModel::Objects;
using Orvik::Serialization::CMemDataObject;
using Orvik::Serialization::CReadDataStreamAttribute;
using Orvik::Serialization::CWriteDataStreamAttribute;

using CurveReader = ModelTypedValueDeSerializer<Orvik::Math::IFunction, IConstCurveInfo>;

// Writes a fixed set of values into an object entry.
class CValuesWriter : public Orvik::Serialization::ISerialize
{
public:
    explicit CValuesWriter(std::function<bool(Orvik::Serialization::IWriteDataStream&)> write)
        : m_write(std::move(write))
    {
    }
    // The callable's result is passed on unchanged, so a failed write inside the entry is reported
    // to the code that writes the object.
    bool Serialize(Orvik::Serialization::IWriteDataStream& stream) const override { return m_write(stream); }

private:
    std::function<bool(Orvik::Serialization::IWriteDataStream&)> m_write;
};

// Reads the entry "p" into the capture and returns the reader's verdict. The stream must use the
// same key when it is filled.
bool ReadParam(CMemDataObject& stream, TICaptureObject<double, IConstParamInfo>& capture)
{
    ModelValueDeSerializer<double, IConstParamInfo> reader(&capture);
    return reader.DeSerialize(CReadDataStreamAttribute(stream, "p"));
}

// One row of the parameter table: what the stream holds, whether it is partial, and the value and
// result expected afterwards.
struct ParamCase
{
    const char* label;
    // Empty means that the entry is not written at all, as opposed to an entry holding NaN or
    // infinity.
    std::optional<double> stored;
    bool partial;
    double expected;
    bool result;
};

// A missing value and a value that is no finite number are treated alike: a
// complete stream resets to the default (0.5) and fails, a partial one keeps
// the current value (0.75). A clamping capture never sees them.
TEST(ModelValueSerializerTest, ParameterReadsAndMissingValues)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const ParamCase cases[] = {
        {"stored", 0.25, false, 0.25, true},
        {"stored partial", 0.25, true, 0.25, true},
        {"missing", std::nullopt, false, 0.5, false},
        {"missing partial", std::nullopt, true, 0.75, true},
        {"nan", kNaN, false, 0.5, false},
        {"nan partial", kNaN, true, 0.75, true},
        {"inf", kInf, false, 0.5, false},
        {"-inf partial", -kInf, true, 0.75, true},
    };
    for (const ParamCase& c : cases)
    {
        CMTCaptureParam capture;
        // The range and default go in before the value. The current 0.75, the default 0.5 and the
        // stored 0.25 all differ, so the value left at the end tells which path the read took.
        capture.GetWritableInfo().Copy(CParamInfo(kParamTypeReal, 0.0, 1.0, 0.5, "P"));
        capture.SetValue(0.75);
        CMemDataObject stream;
        stream.SetFlag(c.partial);
        if (c.stored)
        {
            stream.WriteDouble("p", *c.stored);
        }
        EXPECT_EQ(ReadParam(stream, capture), c.result) << c.label;
        EXPECT_EQ(capture.GetValue(), c.expected) << c.label;
    }
}

TEST(ModelValueSerializerTest, PresetHoldingNanLeavesAClampingParameterAtItsDefault)
{
    // Here the NaN arrives as text in an XML attribute, not as a double put into memory, so the
    // parsing of the text is covered as well. The stream is not marked partial, hence the reset
    // from 0.75 to 0.5 and the failure.
    Orvik::Serialization::CXmlDataObject preset("Preset", Orvik::Serialization::kXmlAttributes);
    ASSERT_TRUE(preset.Parse("<Preset p=\"nan\"/>"));
    CMTCaptureParam capture;
    capture.GetWritableInfo().Copy(CParamInfo(kParamTypeReal, 0.0, 1.0, 0.5, "P"));
    capture.SetValue(0.75);
    ModelValueDeSerializer<double, IConstParamInfo> reader(&capture);
    EXPECT_FALSE(reader.DeSerialize(CReadDataStreamAttribute(preset, "p")));
    EXPECT_EQ(capture.GetValue(), 0.5);
}

TEST(ModelValueSerializerTest, ParameterAndStringRoundTrip)
{
    CCaptureParam param;
    param.GetWritableInfo().Copy(CParamInfo(kParamTypeReal, -10.0, 10.0, 0.0, "P"));
    param.SetValue(-3.5);
    CCaptureString text;
    text.SetValue("hello");

    // Both values share one stream under different keys, and each holder directs its serializer to
    // its own entry.
    CMemDataObject stream;
    CWriteDataStreamAttribute paramHolder(stream, "p");
    CWriteDataStreamAttribute textHolder(stream, "s");
    EXPECT_TRUE((ModelValueSerializer<double, IConstParamInfo>(&param).Serialize(paramHolder)));
    EXPECT_TRUE((ModelValueSerializer<const char*, IConstStringInfo>(&text).Serialize(textHolder)));

    CCaptureParam freshParam;
    // The target needs the source's range before the read, since -3.5 lies outside a range that
    // starts at 0.
    freshParam.GetWritableInfo().Copy(param.GetInfo());
    CCaptureString freshText;
    freshText.GetWritableInfo().SetDefaultValue("default");
    EXPECT_TRUE(ReadParam(stream, freshParam));
    ModelValueDeSerializer<const char*, IConstStringInfo> textReader(&freshText);
    EXPECT_TRUE(textReader.DeSerialize(CReadDataStreamAttribute(stream, "s")));
    EXPECT_EQ(freshParam.GetValue(), -3.5);
    EXPECT_STREQ(freshText.GetValue(), "hello");

    // The text is "hello" at this point, so finding "default" afterwards shows that a failed read
    // of a complete stream resets the value and does not just leave it.
    EXPECT_FALSE(textReader.DeSerialize(CReadDataStreamAttribute(stream, "absent")));
    EXPECT_STREQ(freshText.GetValue(), "default");
}

// Holds a curve capture whose current curve is the constant 3 and whose default is the constant
// -1. Evaluating at 0 is therefore enough to tell whether a read kept the curve, reset it or took
// one from the stream.
class ModelTypedValueSerializerTest : public testing::Test
{
protected:
    ModelTypedValueSerializerTest() : capture(new Orvik::Math::CConstantFunction(3.0))
    {
        CCurveInfo info;
        info.SetDefaultValue(Orvik::Math::CConstantFunction(-1.0));
        capture.GetWritableInfo().Copy(info);
    }

    double CurrentValue() const { return capture.GetValue().Evaluate(0.0); }

    bool Read(CMemDataObject& stream)
    {
        CurveReader reader(&capture);
        return reader.DeSerialize(CReadDataStreamAttribute(stream, "c"));
    }

    CCaptureCurve capture;
};

TEST_F(ModelTypedValueSerializerTest, CurveRoundTripRecreatesTheClass)
{
    CMemDataObject stream;
    CWriteDataStreamAttribute holder(stream, "c");
    ASSERT_TRUE(CurveReader(&capture).Serialize(holder));

    // Overwrites the curve with 0 first, so the 3 found after the read can come only from the
    // stream.
    capture.SetValue(Orvik::Math::CConstantFunction(0.0));
    EXPECT_TRUE(Read(stream));
    EXPECT_EQ(CurrentValue(), 3.0);
}

TEST_F(ModelTypedValueSerializerTest, UnknownClassResetsToTheDefault)
{
    CMemDataObject stream;
    // The entry says it is not null and names a type, but it carries no content. The reader cannot
    // create a curve from it, so it fails and the constant 3 gives way to the default -1.
    stream.WriteObject("c", CValuesWriter(
                                [](Orvik::Serialization::IWriteDataStream& entry)
                                {
                                    return entry.WriteBool("isNull", false) &&
                                           entry.WriteString("type",
                                                             "{00000000-0000-0000-0000-000000000000}");
                                }));
    EXPECT_FALSE(Read(stream));
    EXPECT_EQ(CurrentValue(), -1.0);
}

TEST_F(ModelTypedValueSerializerTest, MissingCurveFollowsThePartialFlag)
{
    CMemDataObject complete;
    EXPECT_FALSE(Read(complete));
    EXPECT_EQ(CurrentValue(), -1.0);

    // Puts the 3 back, because the complete read above left the default in place and the partial
    // case could not be told from a reset.
    capture.SetValue(Orvik::Math::CConstantFunction(3.0));
    CMemDataObject partial;
    partial.SetFlag(true);
    EXPECT_TRUE(Read(partial));
    EXPECT_EQ(CurrentValue(), 3.0);
}

// A partial stream that stores only the content changes the current curve's
// parameters, keeping its class.
TEST_F(ModelTypedValueSerializerTest, PartialContentChangesTheCurrentCurve)
{
    Orvik::Serialization::CXmlDataObject saved("Preset", Orvik::Serialization::kXmlAttributes);
    // The entry holds nothing but a nested "content" object with the value 7: no null mark and no
    // type, so the class has to come from the curve in the capture.
    saved.WriteObject("c", CValuesWriter(
                               [](Orvik::Serialization::IWriteDataStream& entry)
                               {
                                   return entry.WriteObject(
                                       "content",
                                       CValuesWriter([](Orvik::Serialization::IWriteDataStream& content)
                                                     { return content.WriteDouble("value", 7.0); }));
                               }));
    Orvik::DataModel::Testing::CXmlReadBack partial(saved, true);
    // Kept for comparing addresses. The read may replace the curve, so this pointer must not be
    // dereferenced afterwards.
    const Orvik::Math::IFunction* before = &capture.GetValue();
    CurveReader reader(&capture);
    EXPECT_TRUE(reader.DeSerialize(CReadDataStreamAttribute(partial.Stream(), "c")));
    EXPECT_EQ(CurrentValue(), 7.0);
    EXPECT_NE(&capture.GetValue(), before) << "the capture holds its own copy";
}
} // namespace
