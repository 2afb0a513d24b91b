/*
 * Checks the function classes listed in kOneVariableClasses and kTwoVariableClasses for identity,
 * cloning, storage and creation through the class registry. Each test walks both tables, so a
 * class added there is covered without new test code. An entry supplies a way to make the object,
 * the class GUID it must report and a plain function that serves as the reference for evaluated
 * results. The helpers supply a strict comparison of doubles, a GUID format check, a case swap for
 * lookups that must miss, and a stream that counts writes.
 */
#include "math/IConstant.h"
#include "math/tests/LibraryClasses.h"
#include "math/tests/NonFiniteValues.h"

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace
{
using namespace Orvik::Math;
using Orvik::Math::Testing::kOneVariableClasses;
using Orvik::Math::Testing::kTwoVariableClasses;
using Orvik::Runtime::CreateRegisteredObject;
using Orvik::Runtime::TTypeIdentity;

// Both zeros, both infinities and NaN are included because a wrapper could lose a sign or a
// special value that ordinary numbers would not show.
const double kFunctionSamples[] = {-Inf, -3.5, -1.0, -0.0, 0.0, 0.25, 0.5, 1.0, 2.5, 7.0, Inf, NaN};

bool SameValue(double a, double b)
{
    // NaN compares unequal even to itself, so a pair of NaNs is accepted explicitly. The sign bits
    // are compared because -0.0 == 0.0 is true, and a result with the wrong zero sign must fail.
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// Accepts a brace, hexadecimal groups of 8, 4, 4, 4 and 12 digits joined by dashes, and a closing
// brace, in either letter case. The text must not be null, since a std::string is built from it.
bool IsGuidText(const char* text)
{
    const std::string guid(text);
    // The length is tested first, so front() and back() are not reached for an empty string.
    if (guid.size() != 38 || guid.front() != '{' || guid.back() != '}')
    {
        return false;
    }
    for (std::size_t i = 1; i < 37; ++i)
    {
        // Index 0 is the brace, so the first group fills 1 to 8 and the dashes fall at 9, 14, 19
        // and 24; the last group runs from 25 to 36.
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? guid[i] != '-' : std::isxdigit(static_cast<unsigned char>(guid[i])) == 0)
        {
            return false;
        }
    }
    return true;
}

// Swaps the letter case of every letter of a GUID text.
std::string OtherCase(const char* text)
{
    std::string swapped(text);
    for (char& c : swapped)
    {
        // toupper leaves digits, dashes and braces as they are, so only letters change. A GUID
        // without letters would come back unchanged, and the lookups that expect a miss would then
        // find the class.
        c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                        : static_cast<char>(std::toupper(c));
    }
    return swapped;
}

// Counts what a serializer writes.
class CWriteCounter : public Orvik::Serialization::IWriteDataStream
{
public:
    // A nested object counts as one write, because its own Serialize is not called. All the write
    // methods report success, so a failing Serialize cannot be blamed on this stream.
    bool WriteObject(const char*, const Orvik::Serialization::ISerialize&) override { return Count(); }
    bool WriteData(const char*, const void*, std::int64_t) override { return Count(); }
    bool WriteString(const char*, const char*) override { return Count(); }
    bool WriteDouble(const char*, const double&) override { return Count(); }
    bool WriteFloat(const char*, const float&) override { return Count(); }
    bool WriteInt64(const char*, const std::int64_t&) override { return Count(); }
    bool WriteInt(const char*, const int&) override { return Count(); }
    bool WriteBool(const char*, const bool&) override { return Count(); }
    const Orvik::Containers::IConstNamedAttributes* GetContext() const override { return nullptr; }

    int writes = 0;

private:
    bool Count()
    {
        ++writes;
        return true;
    }
};

TEST(LibraryClassIdentity, EveryClassHasItsOwnWellFormedGuid)
{
    // The set drops duplicates, so two classes sharing a GUID, even across the two tables, leave
    // fewer than 31 + 22 = 53 ids.
    std::set<std::string> ids;
    for (const auto& entry : kOneVariableClasses)
    {
        EXPECT_TRUE(IsGuidText(entry.classId)) << entry.name;
        ids.insert(entry.classId);
    }
    for (const auto& entry : kTwoVariableClasses)
    {
        EXPECT_TRUE(IsGuidText(entry.classId)) << entry.name;
        ids.insert(entry.classId);
    }
    // The table sizes are pinned here; adding or removing a class means changing its table's count
    // and the total below.
    EXPECT_EQ(std::size(kOneVariableClasses), 31u);
    EXPECT_EQ(std::size(kTwoVariableClasses), 22u);
    EXPECT_EQ(ids.size(), 53u);
    // The stored texts keep their lower-case groups.
    EXPECT_STREQ(TFunction<&FunctionsLibrary::Cosh>().GetTypeId(), "{83C7C189-D7BB-4b92-899F-892D82545E44}");
    EXPECT_STREQ(TBinaryFunction<&FunctionsLibrary::Average>().GetTypeId(),
                 "{9038848C-7E52-4f6e-AE4A-ED90434DA85A}");
}

TEST(LibraryClassIdentity, CloneIsADistinctObjectOfTheSameClassThatEvaluatesIdentically)
{
    for (const auto& entry : kOneVariableClasses)
    {
        const std::unique_ptr<IFunction> original(entry.make());
        const std::unique_ptr<IFunction> copy(original->Clone());
        EXPECT_NE(copy.get(), original.get());
        EXPECT_STREQ(original->GetTypeId(), entry.classId);
        EXPECT_STREQ(copy->GetTypeId(), entry.classId);
        // The copy is compared with the plain function and not with the original, so a mistake
        // shared by both objects still shows.
        for (const double x : kFunctionSamples)
        {
            EXPECT_TRUE(SameValue(copy->Evaluate(x), entry.function(x))) << entry.name << " at " << x;
        }
    }
    for (const auto& entry : kTwoVariableClasses)
    {
        const std::unique_ptr<IBinaryFunction> original(entry.make());
        const std::unique_ptr<IBinaryFunction> copy(original->Clone());
        EXPECT_NE(copy.get(), original.get());
        EXPECT_STREQ(original->GetTypeId(), entry.classId);
        EXPECT_STREQ(copy->GetTypeId(), entry.classId);
        for (const double x : kFunctionSamples)
        {
            // Pairs each of the 12 samples with all 12, giving 144 points, among them mixed cases
            // such as an infinity with NaN.
            for (const double y : kFunctionSamples)
            {
                EXPECT_TRUE(SameValue(copy->Evaluate(x, y), entry.function(x, y)))
                    << entry.name << " at " << x << ", " << y;
            }
        }
    }
}

TEST(LibraryClassStorage, WritesNothingAndReadsNothing)
{
    for (const auto& entry : kOneVariableClasses)
    {
        const std::unique_ptr<IFunction> object(entry.make());
        CWriteCounter counter;
        EXPECT_TRUE(object->Serialize(counter));
        EXPECT_EQ(counter.writes, 0) << entry.name;
        // An empty, complete stream is enough: a class that looked for a stored value would find
        // it missing.
        EXPECT_TRUE(object->DeSerialize(Orvik::Serialization::CMemDataObject()));
    }
    for (const auto& entry : kTwoVariableClasses)
    {
        const std::unique_ptr<IBinaryFunction> object(entry.make());
        CWriteCounter counter;
        EXPECT_TRUE(object->Serialize(counter));
        EXPECT_EQ(counter.writes, 0) << entry.name;
        EXPECT_TRUE(object->DeSerialize(Orvik::Serialization::CMemDataObject()));
    }
}

TEST(LibraryClassFactories, CreateOnlyUnderTheirOwnInterfaceAndExactGuid)
{
    const char* const functionId = TTypeIdentity<IFunction>::Id;
    const char* const binaryId = TTypeIdentity<IBinaryFunction>::Id;
    const char* const constantId = TTypeIdentity<IConstant>::Id;
    for (const auto& entry : kOneVariableClasses)
    {
        // The cast target and the interface id passed to the registry must name the same
        // interface; the compiler cannot check that they agree.
        const std::unique_ptr<IFunction> created(
            static_cast<IFunction*>(CreateRegisteredObject(entry.classId, functionId)));
        // Stops the test here, because the following lines dereference the object.
        ASSERT_NE(created, nullptr) << entry.name;
        EXPECT_STREQ(created->GetTypeId(), entry.classId);
        EXPECT_TRUE(SameValue(created->Evaluate(0.5), entry.function(0.5))) << entry.name;
        EXPECT_EQ(CreateRegisteredObject(entry.classId, binaryId), nullptr) << entry.name;
        EXPECT_EQ(CreateRegisteredObject(entry.classId, constantId), nullptr) << entry.name;
        // The swapped string is a temporary that lives until the end of the full expression, so
        // its c_str() stays valid during the lookup.
        EXPECT_EQ(CreateRegisteredObject(OtherCase(entry.classId).c_str(), functionId), nullptr)
            << entry.name;
    }
    for (const auto& entry : kTwoVariableClasses)
    {
        const std::unique_ptr<IBinaryFunction> created(
            static_cast<IBinaryFunction*>(CreateRegisteredObject(entry.classId, binaryId)));
        ASSERT_NE(created, nullptr) << entry.name;
        EXPECT_STREQ(created->GetTypeId(), entry.classId);
        EXPECT_TRUE(SameValue(created->Evaluate(0.5, 3.0), entry.function(0.5, 3.0))) << entry.name;
        EXPECT_EQ(CreateRegisteredObject(entry.classId, functionId), nullptr) << entry.name;
        EXPECT_EQ(CreateRegisteredObject(OtherCase(entry.classId).c_str(), binaryId), nullptr) << entry.name;
    }
    // The interface GUID is compared byte for byte as well.
    EXPECT_EQ(CreateRegisteredObject(kOneVariableClasses[0].classId, OtherCase(functionId).c_str()), nullptr);
}
} // namespace
