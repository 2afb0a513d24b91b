/*
 * Exercises the conditionals over constants, one-variable functions and two-variable functions,
 * which evaluate a condition and then one of two operands. A condition below or above zero selects
 * the then operand; zero of either sign and NaN select the else operand. The last constructor
 * argument decides ownership: 1 hands the operands over, 0 borrows them. Objects from the class
 * registry start out borrowing shared defaults, and a read turns them into owners. The storage
 * tests therefore destroy such objects and afterwards use the shared instances again.
 */
#include "math/CBinaryFunctionsIf.h"
#include "math/CConstant.h"
#include "math/CConstantBinaryFunction.h"
#include "math/CConstantFunction.h"
#include "math/CConstantsIf.h"
#include "math/CFunctionsIf.h"
#include "math/SharedFunctions.h"
#include "math/TBinaryFunction.h"
#include "math/TFunction.h"
#include "math/tests/NonFiniteValues.h"

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/CTypeSerializer.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
using namespace Orvik::Math;
using Orvik::Runtime::CreateRegisteredObject;
using Orvik::Runtime::TTypeIdentity;
using Orvik::Serialization::CMemDataObject;
using Orvik::Serialization::CTypeSerializer;

// An operand that counts its evaluations; never stored.
class CCountingFunction : public virtual IFunction
{
public:
    explicit CCountingFunction(std::function<double(double)> body) : m_body(std::move(body)) {}

    double Evaluate(double x) const override
    {
        // Evaluate is const, which is why the counter is mutable.
        ++evaluations;
        return m_body(x);
    }
    // The clone shares the behaviour but starts its own count at zero, so evaluations of a clone
    // do not show in the original.
    IFunction* Clone() const override { return new CCountingFunction(m_body); }
    // The registry must not know this id; the test for an unknown operand class depends on that.
    const char* GetTypeId() const override { return "{00000000-0000-0000-0000-000000000001}"; }
    bool Serialize(Orvik::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(const Orvik::Serialization::IReadDataStream&) override { return true; }

    mutable int evaluations = 0;

private:
    std::function<double(double)> m_body;
};

template <class T> std::unique_ptr<T> Create(const char* classId)
{
    // The id and the cast both come from T, so they cannot disagree. The result is null if the
    // registry has no such class for that interface.
    return std::unique_ptr<T>(static_cast<T*>(CreateRegisteredObject(classId, TTypeIdentity<T>::Id)));
}

TEST(ConditionalEvaluation, ConditionBelowOrAboveZeroSelectsThenElseSelectsElse)
{
    // The condition is x - 1, so x = 2 gives 1, x = 1 gives 0 and x = 0 gives -1. Only the middle
    // one selects the else operand.
    CFunctionsIf choice(new CCountingFunction([](double x) { return x - 1.0; }), new CConstantFunction(10.0),
                        new CConstantFunction(20.0), 1);
    EXPECT_EQ(choice.Evaluate(2.0), 10.0);
    EXPECT_EQ(choice.Evaluate(1.0), 20.0);
    EXPECT_EQ(choice.Evaluate(0.0), 10.0);

    // NaN must go to the else operand, which a plain test for "not equal to 0" would get wrong,
    // since NaN differs from 0. The value 1e-300 shows that there is no tolerance around zero.
    const std::pair<double, double> conditions[] = {{NaN, 20.0}, {-0.0, 20.0}, {0.0, 20.0},
                                                    {Inf, 10.0}, {-Inf, 10.0}, {1e-300, 10.0}};
    for (const auto& [condition, expected] : conditions)
    {
        // The same condition goes through all three kinds of conditional, so their selection rules
        // cannot drift apart.
        CConstantsIf constant(new CConstant(condition), new CConstant(10.0), new CConstant(20.0), 1);
        EXPECT_EQ(constant.GetValue(), expected) << condition;
        CFunctionsIf curve(new CConstantFunction(condition), new CConstantFunction(10.0),
                           new CConstantFunction(20.0), 1);
        EXPECT_EQ(curve.Evaluate(3.0), expected) << condition;
        CBinaryFunctionsIf surface(new CConstantBinaryFunction(condition), new CConstantBinaryFunction(10.0),
                                   new CConstantBinaryFunction(20.0), 1);
        EXPECT_EQ(surface.Evaluate(3.0, 4.0), expected) << condition;
    }
}

TEST(ConditionalEvaluation, OnlyTheChosenOperandIsEvaluated)
{
    CCountingFunction condition([](double x) { return x; });
    CCountingFunction thenOperand([](double) { return 1.0; });
    CCountingFunction elseOperand([](double) { return 2.0; });
    // The 0 keeps the operands borrowed. They live on the stack, and the test still needs their
    // counters after the calls.
    const CFunctionsIf choice(&condition, &thenOperand, &elseOperand, 0);

    EXPECT_EQ(choice.Evaluate(5.0), 1.0);
    EXPECT_EQ(thenOperand.evaluations, 1);
    EXPECT_EQ(elseOperand.evaluations, 0);

    EXPECT_EQ(choice.Evaluate(0.0), 2.0);
    EXPECT_EQ(choice.Evaluate(NaN), 2.0);
    EXPECT_EQ(thenOperand.evaluations, 1);
    // Both x = 0 and NaN ended here, while the then operand stayed at its single evaluation.
    EXPECT_EQ(elseOperand.evaluations, 2);
    // Three calls, three evaluations: the condition is computed once per call and not once per
    // comparison with zero.
    EXPECT_EQ(condition.evaluations, 3);
}

TEST(ConditionalEvaluation, AllocatesNothing)
{
    // The objects are built before counting starts, since creating the operands allocates.
    const CBinaryFunctionsIf surface(new TBinaryFunction<&FunctionsLibrary::GreaterThan>(),
                                     new TBinaryFunction<&FunctionsLibrary::X>(),
                                     new TBinaryFunction<&FunctionsLibrary::Y>(), 1);
    const CConstantsIf constant(new CConstant(1.0), new CConstant(2.0), new CConstant(3.0), 1);
    // Results go into a fixed array and are checked after the counted section, so the assertions
    // cannot add allocations of their own.
    double results[3] = {};
    const std::size_t allocations = Orvik::TestSupport::CAllocationCounter::CountDuring(
        [&]
        {
            results[0] = surface.Evaluate(3.0, 2.0);
            results[1] = surface.Evaluate(1.0, 2.0);
            results[2] = constant.GetValue();
        });
    EXPECT_EQ(allocations, 0u);
    // 3 > 2 holds, so the surface returns x = 3. In the next call 1 > 2 does not hold, and it
    // returns y = 2.
    EXPECT_EQ(results[0], 3.0);
    EXPECT_EQ(results[1], 2.0);
    EXPECT_EQ(results[2], 2.0);
}

TEST(ConditionalFactories, FactoryObjectsReferToSharedDefaultsWithoutOwningThem)
{
    {
        // The inner scope destroys the factory objects before the shared instances are used again;
        // an object that owned its defaults would have deleted them by then.
        auto surface = Create<IBinaryFunction>(TTypeIdentity<CBinaryFunctionsIf>::Id);
        ASSERT_NE(surface, nullptr);
        // The defaults act as an average for two variables, (1 + 2) / 2 = 1.5, as the identity for
        // one variable, and as 0 for constants.
        EXPECT_EQ(surface->Evaluate(1.0, 2.0), 1.5);
        auto curve = Create<IFunction>(TTypeIdentity<CFunctionsIf>::Id);
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->Evaluate(-2.0), -2.0);
        auto constant = Create<IConstant>(TTypeIdentity<CConstantsIf>::Id);
        ASSERT_NE(constant, nullptr);
        EXPECT_EQ(constant->GetValue(), 0.0);
    }
    EXPECT_EQ(GetAverageBinaryFunction().Evaluate(1.0, 2.0), 1.5);
    EXPECT_EQ(GetIdentityFunction().Evaluate(7.0), 7.0);
    // A class is found only under its own interface: the one-variable conditional cannot be had as
    // a two-variable function.
    EXPECT_EQ(CreateRegisteredObject(TTypeIdentity<CFunctionsIf>::Id, TTypeIdentity<IBinaryFunction>::Id),
              nullptr);
    EXPECT_EQ(CreateRegisteredObject("{73bd765d-a0cb-4069-8b58-a08aba3a88f7}", TTypeIdentity<IFunction>::Id),
              nullptr);
}

TEST(ConditionalCopies, CloneOwnsClonesOfTheOperands)
{
    // Ownership passes to the original below, so this pointer is dangling once the inner scope
    // ends and must not be used after it.
    auto* condition = new TFunction<&FunctionsLibrary::Identity>();
    std::unique_ptr<IFunction> copy;
    {
        const CFunctionsIf original(condition, new CConstantFunction(1.0), new CConstantFunction(-1.0), 1);
        // The copy outlives the original and its operands, so evaluating it later works only if
        // Clone copied the operands too.
        copy.reset(original.Clone());
    }
    EXPECT_STREQ(copy->GetTypeId(), TTypeIdentity<CFunctionsIf>::Id);
    EXPECT_EQ(copy->Evaluate(3.0), 1.0);
    // The identity condition passes -0.0 on, which counts as zero and selects the else value.
    EXPECT_EQ(copy->Evaluate(-0.0), -1.0);
}

TEST(ConditionalStorage, WritesThreeTypedOperandsAndReadsThemIntoAFreshObject)
{
    CMemDataObject stream;
    {
        const CFunctionsIf original(new TFunction<&FunctionsLibrary::Sin>(), new CConstantFunction(0.5),
                                    new TFunction<&FunctionsLibrary::Square>(), 1);
        ASSERT_TRUE(original.Serialize(stream));
    }
    // These names are the stored form: condition, then operand and else operand, in this order.
    for (const char* name : {"func1", "func2", "func3"})
    {
        EXPECT_TRUE(stream.HasValue(name)) << name;
    }
    auto copy = Create<IFunction>(TTypeIdentity<CFunctionsIf>::Id);
    ASSERT_TRUE(copy->DeSerialize(stream));
    // sin(1) and sin(-3) are not zero, so the constant 0.5 is returned. At 0 the sine is zero, and
    // the else operand gives 0 * 0 = 0.
    EXPECT_EQ(copy->Evaluate(1.0), 0.5);
    EXPECT_EQ(copy->Evaluate(-3.0), 0.5);
    EXPECT_EQ(copy->Evaluate(0.0), 0.0);
    // The read object owns its operands: deleting it must leave the shared
    // identity that it referred to before the read alone.
    copy.reset();
    EXPECT_EQ(GetIdentityFunction().Evaluate(2.0), 2.0);
}

// Writes a conditional's condition and then operand but no else operand.
CMemDataObject WithoutElse(const CTypeSerializer& condition, const CTypeSerializer& thenOperand, bool partial)
{
    CMemDataObject stream;
    stream.WriteObject("func1", condition);
    stream.WriteObject("func2", thenOperand);
    // The flag decides how a missing value is treated: true marks the stream as partial, and the
    // reader keeps what it has; false makes the gap a failure.
    stream.SetFlag(partial);
    return stream;
}

TEST(ConditionalStorage, MissingOperandBecomesTheDefaultOnACompleteStream)
{
    const CConstant two(2.0);
    const CConstant zero(0.0);
    {
        // The stored condition is zero, so the value checked below comes from the else operand,
        // the one missing from the stream. It must be the default 0 and not the old 9.
        CConstantsIf constant(new CConstant(0.0), new CConstant(5.0), new CConstant(9.0), 1);
        EXPECT_FALSE(constant.DeSerialize(WithoutElse(CTypeSerializer(&zero), CTypeSerializer(&two), false)));
        EXPECT_EQ(constant.GetValue(), 0.0);
    }
    const CConstantFunction zeroCurve(0.0);
    {
        CFunctionsIf curve(new CConstantFunction(1.0), new CConstantFunction(5.0), new CConstantFunction(9.0),
                           1);
        EXPECT_FALSE(
            curve.DeSerialize(WithoutElse(CTypeSerializer(&zeroCurve), CTypeSerializer(&zeroCurve), false)));
        // The default else operand is the identity, so x itself comes back instead of the old 9.
        EXPECT_EQ(curve.Evaluate(-4.0), -4.0);
    }
    const CConstantBinaryFunction zeroSurface(0.0);
    {
        CBinaryFunctionsIf surface(new CConstantBinaryFunction(1.0), new CConstantBinaryFunction(5.0),
                                   new CConstantBinaryFunction(9.0), 1);
        EXPECT_FALSE(surface.DeSerialize(
            WithoutElse(CTypeSerializer(&zeroSurface), CTypeSerializer(&zeroSurface), false)));
        // The default for two variables is the average: (1 + 4) / 2 = 2.5.
        EXPECT_EQ(surface.Evaluate(1.0, 4.0), 2.5);
    }
}

TEST(ConditionalStorage, MissingOperandIsKeptOnAPartialStream)
{
    const CConstant zero(0.0);
    const CConstant two(2.0);
    CConstantsIf constant(new CConstant(1.0), new CConstant(5.0), new CConstant(9.0), 1);
    EXPECT_TRUE(constant.DeSerialize(WithoutElse(CTypeSerializer(&zero), CTypeSerializer(&two), true)));
    // The condition read is zero, so this is the else operand from before the read.
    EXPECT_EQ(constant.GetValue(), 9.0);

    // A factory object clones its shared defaults before a partial read keeps them.
    auto curve = Create<IFunction>(TTypeIdentity<CFunctionsIf>::Id);
    const CConstantFunction one(1.0);
    const CConstantFunction ten(10.0);
    EXPECT_TRUE(curve->DeSerialize(WithoutElse(CTypeSerializer(&one), CTypeSerializer(&ten), true)));
    // The condition is 1, so the then operand that was read gives 10; the kept default is not
    // evaluated here.
    EXPECT_EQ(curve->Evaluate(3.0), 10.0);
    // Deletes the object, which now owns its operands, before the shared identity is checked.
    curve.reset();
    EXPECT_EQ(GetIdentityFunction().Evaluate(3.0), 3.0);
}

TEST(ConditionalStorage, UnknownOperandClassGivesTheDefaultAndFails)
{
    const CCountingFunction unregistered([](double) { return 1.0; });
    const CConstantFunction ten(10.0);
    const CConstantFunction twenty(20.0);
    CMemDataObject stream;
    // Writing succeeds, because the class can report its id. The failure comes on reading, when
    // the registry cannot create it.
    stream.WriteObject("func1", CTypeSerializer(&unregistered));
    stream.WriteObject("func2", CTypeSerializer(&ten));
    stream.WriteObject("func3", CTypeSerializer(&twenty));
    auto curve = Create<IFunction>(TTypeIdentity<CFunctionsIf>::Id);
    // The read reports failure but does not stop at the bad operand: the other two are still
    // loaded, as the values below show.
    EXPECT_FALSE(curve->DeSerialize(stream));
    // The condition fell back to the identity.
    EXPECT_EQ(curve->Evaluate(0.0), 20.0);
    EXPECT_EQ(curve->Evaluate(2.0), 10.0);
}

// A factory object refers to shared defaults. Reading operands marked as
// absent keeps them, so the object must hold clones of them, not the shared
// instances, once the read has made it the owner.
TEST(ConditionalStorage, AbsentOperandsNeverMakeTheObjectOwnASharedInstance)
{
    CMemDataObject stream;
    // A null pointer is stored as a value marked null. That differs from a missing value, so even
    // this complete stream reads successfully.
    stream.WriteObject("func1", CTypeSerializer(nullptr));
    stream.WriteObject("func2", CTypeSerializer(nullptr));
    stream.WriteObject("func3", CTypeSerializer(nullptr));
    {
        auto curve = Create<IFunction>(TTypeIdentity<CFunctionsIf>::Id);
        EXPECT_TRUE(curve->DeSerialize(stream));
        // The kept defaults are identities: the condition 4 is not zero, and the then operand
        // returns 4.
        EXPECT_EQ(curve->Evaluate(4.0), 4.0);
        auto surface = Create<IBinaryFunction>(TTypeIdentity<CBinaryFunctionsIf>::Id);
        EXPECT_TRUE(surface->DeSerialize(stream));
        EXPECT_EQ(surface->Evaluate(4.0, 2.0), 3.0);
        auto constant = Create<IConstant>(TTypeIdentity<CConstantsIf>::Id);
        EXPECT_TRUE(constant->DeSerialize(stream));
        EXPECT_EQ(constant->GetValue(), 0.0);
    }
    EXPECT_EQ(GetIdentityFunction().Evaluate(4.0), 4.0);
    EXPECT_EQ(GetAverageBinaryFunction().Evaluate(4.0, 2.0), 3.0);
    // A new factory object refers to the shared constant again, so its value shows that the
    // instance survived the deletions above.
    auto constant = Create<IConstant>(TTypeIdentity<CConstantsIf>::Id);
    EXPECT_EQ(constant->GetValue(), 0.0);
}
} // namespace
