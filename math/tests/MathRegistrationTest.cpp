/*
 * Checks that classes of the math library can be found in the class registry by class GUID and
 * interface GUID, and that an object made this way survives being stored and read back.
 * RegisteredClasses joins six handwritten rows with the two library class tables, and the
 * MathRegistrations tests walk that list. Each row carries a function pointer to ExpectRoundTrip
 * for its interface, which writes through a CMedium, reads from it and compares the two objects
 * with Values and SameValues. The medium decides whether the data stays in memory or passes
 * through XML text. The last test looks inside one stored entry with CEntryProbe.
 */
#include "math/CBinaryFunctionsIf.h"
#include "math/CConstant.h"
#include "math/CConstantBinaryFunction.h"
#include "math/CConstantFunction.h"
#include "math/CConstantsIf.h"
#include "math/CFunctionsIf.h"
#include "math/ISetConstantValue.h"
#include "math/tests/LibraryClasses.h"
#include "math/tests/NonFiniteValues.h"

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/runtime/TStaticFactory.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/TRuntimeDeSerializer.h"
#include "foundation/serialization/TextEncodings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::Math;
using Orvik::Math::Testing::kOneVariableClasses;
using Orvik::Math::Testing::kTwoVariableClasses;
using Orvik::Runtime::CreateRegisteredObject;
using Orvik::Runtime::IsClassRegistered;
using Orvik::Runtime::TStaticFactory;
using Orvik::Runtime::TTypeIdentity;
using Orvik::Serialization::CMemDataObject;
using Orvik::Serialization::CTypeSerializer;
using Orvik::Serialization::CXmlDataObject;
using Orvik::Serialization::IReadDataStream;
using Orvik::Serialization::IWriteDataStream;
using Orvik::Serialization::TRuntimeDeSerializer;

// Both zeros and NaN are included because SameValues tells the zeros apart by sign and accepts NaN
// against NaN. The seven numbers give 7 values for a function of one variable and 7 * 7 = 49 for
// one of two.
const double kSamples[] = {-2.5, -0.0, 0.0, 0.3, 1.0, 4.0, NaN};

std::vector<double> Values(const IFunction& object)
{
    std::vector<double> values;
    for (const double x : kSamples)
    {
        values.push_back(object.Evaluate(x));
    }
    return values;
}

std::vector<double> Values(const IBinaryFunction& object)
{
    std::vector<double> values;
    for (const double x : kSamples)
    {
        for (const double y : kSamples)
        {
            values.push_back(object.Evaluate(x, y));
        }
    }
    return values;
}

std::vector<double> Values(const IConstant& object)
{
    return {object.GetValue()};
}

::testing::AssertionResult SameValues(const std::vector<double>& actual, const std::vector<double>& expected)
{
    // Stops at the shorter list, so the indexing stays in range when the counts differ. The counts
    // are compared afterwards, so a differing value is reported ahead of a differing count.
    for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i)
    {
        // Plain == would reject NaN against NaN and accept -0.0 against 0.0. Here the first pair
        // passes and the second fails on signbit.
        const bool same = (std::isnan(actual[i]) && std::isnan(expected[i])) ||
                          (actual[i] == expected[i] && std::signbit(actual[i]) == std::signbit(expected[i]));
        if (!same)
        {
            return ::testing::AssertionFailure()
                   << "sample " << i << ": " << actual[i] << " vs " << expected[i];
        }
    }
    if (actual.size() != expected.size())
    {
        return ::testing::AssertionFailure() << "different sample counts";
    }
    return ::testing::AssertionSuccess();
}

// Where a typed value is written and then read back from.
class CMedium
{
public:
    virtual IWriteDataStream& Writer() = 0;
    // Call this after the writing is done, since an implementation may take its snapshot of the
    // written data here.
    virtual const IReadDataStream& Reader() = 0;
    virtual ~CMedium() = default;
};

class CMemoryMedium : public CMedium
{
public:
    IWriteDataStream& Writer() override { return m_object; }
    const IReadDataStream& Reader() override { return m_object; }

private:
    CMemDataObject m_object;
};

// Writes into an XML document and reads from a new one parsed from its text.
class CXmlMedium : public CMedium
{
public:
    explicit CXmlMedium(Orvik::Serialization::EXmlLayout layout)
        : m_written("Preset", layout), m_read("Preset", layout)
    {
    }

    IWriteDataStream& Writer() override { return m_written; }

    // Each call prints what has been written so far and parses it into m_read, so the reader sees
    // nothing that is missing from the text. ToText hands over an array that the caller must free
    // with delete[].
    const IReadDataStream& Reader() override
    {
        char* text = nullptr;
        EXPECT_TRUE(m_written.ToText(text));
        EXPECT_TRUE(m_read.Parse(text));
        delete[] text;
        return m_read;
    }

private:
    CXmlDataObject m_written;
    CXmlDataObject m_read;
};

// Creates the class by its GUID pair, gives a constant a number of its own,
// stores it as a typed value, reads it back into an empty slot and compares
// the two objects at the sample points.
template <class I> void ExpectRoundTrip(const char* classId, CMedium& medium)
{
    // The cast is unchecked, so the interface GUID passed to the registry has to be the one of I.
    // An ASSERT that fails below leaves this call only, and the calling loop goes on with the next
    // class.
    const std::unique_ptr<I> original(static_cast<I*>(CreateRegisteredObject(classId, TTypeIdentity<I>::Id)));
    ASSERT_NE(original, nullptr) << classId;
    // The cast gives null for a class without ISetConstantValue, which is then stored just as the
    // registry made it.
    if (auto* setter = dynamic_cast<ISetConstantValue*>(original.get()))
    {
        setter->SetConstantValue(-0.75);
    }
    ASSERT_TRUE(medium.Writer().WriteObject("stored", CTypeSerializer(original.get()))) << classId;

    // The slot starts out null, so the reader has to create the object itself. From the successful
    // read on, the test owns it through copy.
    I* slot = nullptr;
    TRuntimeDeSerializer<I> reader(&slot);
    ASSERT_TRUE(medium.Reader().ReadObject("stored", reader)) << classId;
    const std::unique_ptr<I> copy(slot);
    ASSERT_NE(copy, nullptr) << classId;
    EXPECT_NE(copy.get(), original.get());
    EXPECT_STREQ(copy->GetTypeId(), classId);
    EXPECT_TRUE(SameValues(Values(*copy), Values(*original))) << classId;
}

// The function pointer hides the interface type, so rows for three different interfaces fit in one
// vector.
struct CRegisteredMathClass
{
    const char* classId;
    const char* interfaceId;
    bool registered;
    void (*roundTrip)(const char* classId, CMedium& medium);
};

template <class T, class I> CRegisteredMathClass Row()
{
    return {TTypeIdentity<T>::Id, TTypeIdentity<I>::Id, TStaticFactory<T, I>::registered,
            &ExpectRoundTrip<I>};
}

// Every class of the math library registered at load, with its GUID pair.
std::vector<CRegisteredMathClass> RegisteredClasses()
{
    std::vector<CRegisteredMathClass> rows = {
        Row<CConstantFunction, IFunction>(), Row<CConstantBinaryFunction, IBinaryFunction>(),
        Row<CConstant, IConstant>(),         Row<CConstantsIf, IConstant>(),
        Row<CFunctionsIf, IFunction>(),      Row<CBinaryFunctionsIf, IBinaryFunction>(),
    };
    // The library tables hold a pointer to each registration flag, which is read here while the
    // row is built.
    for (const auto& entry : kOneVariableClasses)
    {
        rows.push_back(
            {entry.classId, TTypeIdentity<IFunction>::Id, *entry.registered, &ExpectRoundTrip<IFunction>});
    }
    for (const auto& entry : kTwoVariableClasses)
    {
        rows.push_back({entry.classId, TTypeIdentity<IBinaryFunction>::Id, *entry.registered,
                        &ExpectRoundTrip<IBinaryFunction>});
    }
    return rows;
}

TEST(MathRegistrations, EveryClassIsRegisteredUnderItsOwnInterfaceOnly)
{
    const char* const interfaces[] = {TTypeIdentity<IFunction>::Id, TTypeIdentity<IBinaryFunction>::Id,
                                      TTypeIdentity<IConstant>::Id};
    const auto rows = RegisteredClasses();
    // Six rows are written out in RegisteredClasses, so the two library tables must supply the
    // other 53. A class added to or dropped from either table changes this number.
    EXPECT_EQ(rows.size(), 59u);
    for (const auto& row : rows)
    {
        EXPECT_TRUE(row.registered) << row.classId;
        for (const char* interfaceId : interfaces)
        {
            // Of the three lookups for a row, the one under its own interface must succeed and the
            // other two must fail.
            EXPECT_EQ(IsClassRegistered(row.classId, interfaceId),
                      std::strcmp(interfaceId, row.interfaceId) == 0)
                << row.classId << " under " << interfaceId;
        }
    }
}

TEST(MathRegistrations, EveryClassMadeByItsGuidsSurvivesAMemoryDataObject)
{
    for (const auto& row : RegisteredClasses())
    {
        // A new medium for each class, because ExpectRoundTrip uses the entry name "stored" every
        // time.
        CMemoryMedium medium;
        row.roundTrip(row.classId, medium);
    }
}

TEST(MathRegistrations, EveryClassMadeByItsGuidsSurvivesTheTextOfAnXmlDataObject)
{
    // With 59 rows, the three layouts make 177 round trips.
    for (const auto layout : {Orvik::Serialization::kXmlAttributes, Orvik::Serialization::kXmlElements,
                              Orvik::Serialization::kXmlTypedElements})
    {
        for (const auto& row : RegisteredClasses())
        {
            CXmlMedium medium(layout);
            row.roundTrip(row.classId, medium);
        }
    }
}

// Records what a typed-value entry holds.
class CEntryProbe : public Orvik::Serialization::IDeSerialize
{
public:
    // Returns true whatever it finds, and leaves the verdict to the test through the fields. The
    // name of the content entry is built from the type just read, as the Base64 name of "content"
    // followed by the class GUID, so the type has to be read first.
    bool DeSerialize(const IReadDataStream& stream) override
    {
        char* type = nullptr;
        if (stream.ReadString("type", type))
        {
            // The local pointer hides the field of the same name, hence this->type. The text is
            // copied before the array is freed.
            this->type = type;
            delete[] type;
        }
        stream.ReadBool("isNull", isNull);
        const std::string content = std::string("content") + this->type;
        char* name = Orvik::Serialization::EncodeBase64Name(content.data(), content.size());
        hasContent = name != nullptr && stream.ReadObject(name, emptyReader);
        delete[] name;
        return true;
    }

    std::string type;
    // Starts as true, so the test's EXPECT_FALSE can pass only if the stream really delivered
    // false.
    bool isNull = true;
    bool hasContent = false;

private:
    // Accepts any object without reading from it, which turns ReadObject into a test of whether
    // the entry exists.
    class CEmptyReader : public Orvik::Serialization::IDeSerialize
    {
    public:
        bool DeSerialize(const IReadDataStream&) override { return true; }
    } emptyReader;
};

TEST(LibraryTypedValues, StoreTheClassGuidWithAContentEntryAndReadIntoAnObjectOfTheSameClassInPlace)
{
    const TFunction<&FunctionsLibrary::Sin> sine;
    CMemDataObject stream;
    ASSERT_TRUE(stream.WriteObject("curve", CTypeSerializer(&sine)));
    CEntryProbe probe;
    ASSERT_TRUE(stream.ReadObject("curve", probe));
    EXPECT_FALSE(probe.isNull);
    EXPECT_EQ(probe.type, "{50F1B4E0-13CD-42b1-AD49-4D63F0CF2432}");
    EXPECT_TRUE(probe.hasContent);

    // The slot already holds an object of the stored class. The reader must fill that one and
    // leave the pointer alone, so the test still owns it and deletes it.
    auto* existing = new TFunction<&FunctionsLibrary::Sin>();
    IFunction* slot = existing;
    TRuntimeDeSerializer<IFunction> reader(&slot);
    EXPECT_TRUE(stream.ReadObject("curve", reader));
    EXPECT_EQ(slot, existing);
    delete existing;

    // Under the other interface the class cannot be made.
    IBinaryFunction* surface = nullptr;
    // The same entry is read for IBinaryFunction. The read must report failure and leave the slot
    // null, so there is nothing to free.
    TRuntimeDeSerializer<IBinaryFunction> surfaceReader(&surface);
    EXPECT_FALSE(stream.ReadObject("curve", surfaceReader));
    EXPECT_EQ(surface, nullptr);
}
} // namespace
