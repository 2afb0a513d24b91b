/*
 * Runs the same checks over the three constant classes, which have different interfaces but store
 * one number alike. A table of function pointers hides the differences, so that each test loops
 * over the kinds and names the failing one in its message. The tests cover evaluation, cloning,
 * the stored form, missing or mistyped values, and creation by class id from the registry. The
 * numbers used are exact in binary, which is why they are compared without a tolerance.
 */
#include "math/CConstant.h"
#include "math/CConstantBinaryFunction.h"
#include "math/CConstantFunction.h"
#include "math/tests/NonFiniteValues.h"

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using namespace Orvik::Math;
using Orvik::Runtime::TTypeIdentity;
using Orvik::Serialization::CMemDataObject;

// The three constant classes seen alike: make one, read its number back.
struct CConstantKind
{
    const char* name;
    // Gives a new object that the caller owns; the tests put it in a unique_ptr at once.
    Orvik::Serialization::ITypeSerializable* (*make)(double value);
    // Reads the number through the evaluation interface of the class, not through the setter or
    // the stream.
    double (*value)(const Orvik::Serialization::ITypeSerializable& object);
    // The copy also belongs to the caller.
    Orvik::Serialization::ITypeSerializable* (*clone)(const Orvik::Serialization::ITypeSerializable& object);
};

// The two function rows evaluate at NaN and infinite arguments. If the result depended on an
// argument, it would turn into NaN or infinity and fail the comparisons in the tests.
const CConstantKind kKinds[] = {
    {"CConstantFunction",
     [](double v) -> Orvik::Serialization::ITypeSerializable* { return new CConstantFunction(v); },
     [](const Orvik::Serialization::ITypeSerializable& o)
     { return dynamic_cast<const IFunction&>(o).Evaluate(NaN); },
     [](const Orvik::Serialization::ITypeSerializable& o) -> Orvik::Serialization::ITypeSerializable*
     { return dynamic_cast<const IFunction&>(o).Clone(); }},
    {"CConstantBinaryFunction",
     [](double v) -> Orvik::Serialization::ITypeSerializable* { return new CConstantBinaryFunction(v); },
     [](const Orvik::Serialization::ITypeSerializable& o)
     { return dynamic_cast<const IBinaryFunction&>(o).Evaluate(-Inf, NaN); },
     [](const Orvik::Serialization::ITypeSerializable& o) -> Orvik::Serialization::ITypeSerializable*
     { return dynamic_cast<const IBinaryFunction&>(o).Clone(); }},
    {"CConstant", [](double v) -> Orvik::Serialization::ITypeSerializable* { return new CConstant(v); },
     [](const Orvik::Serialization::ITypeSerializable& o)
     { return dynamic_cast<const IConstant&>(o).GetValue(); },
     [](const Orvik::Serialization::ITypeSerializable& o) -> Orvik::Serialization::ITypeSerializable*
     { return dynamic_cast<const IConstant&>(o).Clone(); }},
};

// The cast is to a reference, so an object without the setter interface throws std::bad_cast
// instead of yielding a null pointer.
ISetConstantValue& Setter(Orvik::Serialization::ITypeSerializable& object)
{
    return dynamic_cast<ISetConstantValue&>(object);
}

TEST(ConstantEvaluation, IgnoresEveryArgument)
{
    const CConstantFunction curve(2.5);
    for (const double x : {NaN, -Inf, Inf, 1e300, -0.0})
    {
        // NaN compares unequal to everything, so this also fails if the argument leaks into the
        // result, even multiplied by zero.
        EXPECT_EQ(curve.Evaluate(x), 2.5);
    }
    const CConstantBinaryFunction surface(2.5);
    for (const double x : {NaN, -Inf, 1e300})
    {
        for (const double y : {NaN, Inf, -0.0})
        {
            EXPECT_EQ(surface.Evaluate(x, y), 2.5);
        }
    }
    EXPECT_EQ(CConstant(-4.0).GetValue(), -4.0);
}

TEST(ConstantCopies, CloneKeepsValueAndClassAndStaysIndependent)
{
    for (const auto& kind : kKinds)
    {
        std::unique_ptr<Orvik::Serialization::ITypeSerializable> source(kind.make(1.25));
        std::unique_ptr<Orvik::Serialization::ITypeSerializable> copy(kind.clone(*source));
        EXPECT_NE(copy.get(), source.get());
        EXPECT_STREQ(copy->GetTypeId(), source->GetTypeId()) << kind.name;
        // The source changes after the copy was made: it must then give -3 while the copy keeps
        // 1.25, which a shared value could not do.
        Setter(*source).SetConstantValue(-3.0);
        EXPECT_EQ(kind.value(*source), -3.0) << kind.name;
        EXPECT_EQ(kind.value(*copy), 1.25) << kind.name;
    }
}

TEST(ConstantStorage, WritesOneDoubleNamedValueAndReadsItBack)
{
    for (const auto& kind : kKinds)
    {
        std::unique_ptr<Orvik::Serialization::ITypeSerializable> source(kind.make(-0.75));
        CMemDataObject stream;
        ASSERT_TRUE(source->Serialize(stream)) << kind.name;
        double stored = 0.0;
        // Reading the member directly fixes its name and its type, which a round trip alone would
        // not: a class that renamed the member on both sides would still read itself back.
        EXPECT_TRUE(stream.ReadDouble("value", stored));
        EXPECT_EQ(stored, -0.75);

        // The target starts from another number, so a read that reports success without storing
        // anything is noticed.
        std::unique_ptr<Orvik::Serialization::ITypeSerializable> target(kind.make(9.0));
        EXPECT_TRUE(target->DeSerialize(stream)) << kind.name;
        EXPECT_EQ(kind.value(*target), -0.75) << kind.name;
    }
}

TEST(ConstantStorage, MissingValueResetsOnCompleteStreamAndKeepsOnPartialStream)
{
    for (const auto& kind : kKinds)
    {
        std::unique_ptr<Orvik::Serialization::ITypeSerializable> object(kind.make(5.0));
        CMemDataObject complete;
        // On a complete stream the missing member is an error, and the object does not keep its
        // old 5 but falls to 0.
        EXPECT_FALSE(object->DeSerialize(complete)) << kind.name;
        EXPECT_EQ(kind.value(*object), 0.0) << kind.name;

        // The read above left 0 in the object; without a new value the check for a kept one would
        // mean nothing.
        Setter(*object).SetConstantValue(5.0);
        CMemDataObject partial;
        // The flag makes the stream count as partial. It is as empty as the one before, yet the
        // read now succeeds and leaves the object alone.
        partial.SetFlag(true);
        EXPECT_TRUE(object->DeSerialize(partial)) << kind.name;
        EXPECT_EQ(kind.value(*object), 5.0) << kind.name;
    }
}

TEST(ConstantStorage, ValueOfAnotherKindCountsAsMissing)
{
    CConstant constant(5.0);
    CMemDataObject stream;
    // A float is not widened on reading. 1.5 would survive the conversion exactly, so the 0 below
    // shows that the member was treated as missing.
    stream.WriteFloat("value", 1.5f);
    EXPECT_FALSE(constant.DeSerialize(stream));
    EXPECT_EQ(constant.GetValue(), 0.0);
}

TEST(ConstantFactories, CreateValueZeroOnlyForTheExactPair)
{
    const char* const constantId = "{8794ACBA-1CC8-4ab8-902F-3A2C352E66CE}";
    EXPECT_STREQ(TTypeIdentity<CConstant>::Id, constantId);
    // The cast relies on the interface id passed to the registry: both must name IConstant, or the
    // pointer would be used as the wrong type.
    std::unique_ptr<IConstant> created(static_cast<IConstant*>(
        Orvik::Runtime::CreateRegisteredObject(constantId, TTypeIdentity<IConstant>::Id)));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetValue(), 0.0);
    EXPECT_STREQ(created->GetTypeId(), constantId);

    // A known class id is not enough; the interface asked for must fit the class too.
    EXPECT_EQ(Orvik::Runtime::CreateRegisteredObject(constantId, TTypeIdentity<IFunction>::Id), nullptr);
    // The same id with 4AB8 in capitals is not found, so ids are compared with regard to case.
    EXPECT_EQ(Orvik::Runtime::CreateRegisteredObject("{8794ACBA-1CC8-4AB8-902F-3A2C352E66CE}",
                                                     TTypeIdentity<IConstant>::Id),
              nullptr);
    EXPECT_EQ(Orvik::Runtime::CreateRegisteredObject(TTypeIdentity<CConstantFunction>::Id,
                                                     TTypeIdentity<IBinaryFunction>::Id),
              nullptr);
}
} // namespace
