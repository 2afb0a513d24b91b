/*
 * Checks the links that combine several sources into one value and write it to several targets,
 * for parameters, curves and strings, and the aggregate functions that do the combining for
 * parameters. A link test adds sources and targets, enables the link, then changes a source or a
 * setting and looks at what arrived. For parameters, CCountedParam also counts writes, changes and
 * gesture begins, so echoes and repeated writes show up even when the value stays the same. Each
 * link is declared after the objects it connects, so it is destroyed before them.
 */
#include "datamodel/links/CMultipleCaptureCurveLink.h"
#include "datamodel/links/CMultipleCaptureParamLink.h"
#include "datamodel/links/CMultipleCaptureStringLink.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/tests/LinkTestHelpers.h"

#include "foundation/containers/TStdConstValueIterator.h"
#include "math/FunctionsLibrary.h"
#include "math/SharedFunctions.h"
#include "math/TFunction.h"
#include "math/TFunctionsOperation.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::Testing::CCountedParam;
using Orvik::DataModel::Testing::NotificationCounter;

TEST(MultipleLinkAggregates, Table)
{
    struct Case
    {
        const char* name;
        std::vector<double> values;
        double expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN does not break "=": {2, nan, 5} gives 1.0 although 2 and 5 differ, while {2, 2, 5}
    // gives 0.0.
    const Case cases[] = {
        {"max", {0.2, 0.8, 0.5}, 0.8},
        {"min", {0.2, 0.8, 0.5}, 0.2},
        {"mean", {0.2, 0.6}, 0.4},
        {"-max", {0.2, 0.8}, -0.8},
        {"-min", {0.2, 0.8}, -0.2},
        {"-mean", {0.2, 0.6}, -0.4},
        {"<", {0.1, 0.5, 0.5}, 0.0},
        {"<=", {0.1, 0.5, 0.5}, 1.0},
        {">", {3, 2, 1}, 1.0},
        {">=", {3, 3, 4}, 0.0},
        {"=", {2, nan, 5}, 1.0},
        {"=", {2, 2, 5}, 0.0},
        {"max", {7}, 7},
        {"<", {7}, 1.0},
    };
    for (const Case& c : cases)
    {
        const MultipleLinkAggregate aggregate = FindMultipleLinkAggregate(c.name);
        // ASSERT rather than EXPECT, because the next step calls through this pointer.
        ASSERT_NE(aggregate, nullptr) << c.name;
        Orvik::Containers::TStdConstValueIterator<double, std::vector<double>> values(c.values);
        EXPECT_NEAR(aggregate(values), c.expected, 1e-12) << c.name;
    }
    // Unknown and null names both give a null function, so a caller has to check the result before
    // calling it.
    EXPECT_EQ(FindMultipleLinkAggregate("median"), nullptr);
    EXPECT_EQ(FindMultipleLinkAggregate(nullptr), nullptr);
}

// Every parameter is both source and target here, so each write the link makes also changes one of
// its own sources. The counts prove that this starts no further round and that the parameter that
// triggered the update is not written back.
TEST(MultipleCaptureParamLink, SameObjectsAsSourcesAndTargetsCountTheirWrites)
{
    CCountedParam a(0, 1, 0.2);
    CCountedParam b(0, 1, 0.2);
    CCountedParam c(0, 1, 0.2);
    CMultipleCaptureParamLink link;
    for (CCountedParam* p : {&a, &b, &c})
    {
        link.AddSource(p->get());
        link.AddTarget(p->get());
    }
    // All three already hold 0.2, yet each is still written: enabling does not skip targets that
    // have the right value.
    link.SetEnabled(true);
    EXPECT_EQ(a.Writes() + b.Writes() + c.Writes(), 3) << "enabling writes every target once";
    a.Reset();
    b.Reset();
    c.Reset();

    a->SetValue(0.8);
    EXPECT_EQ(a.Writes(), 1) << "only the user's own write";
    EXPECT_EQ(b.Writes(), 1);
    EXPECT_EQ(c.Writes(), 1);
    EXPECT_EQ(b->GetValue(), 0.8);
    EXPECT_EQ(c->GetValue(), 0.8);

    // B drops to 0.3 but the maximum is still 0.8, so A and C receive a second write with the
    // value they already hold. That raises Writes to 2 and leaves Changes at 1.
    b->SetValue(0.3);
    EXPECT_EQ(b->GetValue(), 0.3) << "max of 0.8, 0.3, 0.8 is not written back into B";
    EXPECT_EQ(a.Writes(), 2);
    EXPECT_EQ(c.Writes(), 2);
    EXPECT_EQ(a.Changes(), 1) << "A and C keep 0.8";
}

// With normalisation each source is scaled by its own range before the maximum is taken: 5 in [0,
// 10] is 0.5 and beats 0.25, which lands at 150 in [100, 200]. Reversing mirrors the combined
// value, not the sources: 10 becomes 1, then 1 - 1 = 0, which is 100.
TEST(MultipleCaptureParamLink, NormalisedAndReversed)
{
    struct Case
    {
        double first;
        bool reversed;
        double expected;
    };
    const Case cases[] = {{5, false, 150}, {5, true, 150}, {10, false, 200}, {10, true, 100}};
    for (const Case& c : cases)
    {
        CCountedParam first(0, 10, c.first);
        CCountedParam second(0, 1, 0.25);
        CCountedParam target(100, 200, 100);
        CMultipleCaptureParamLink link;
        link.SetNormalized(true);
        link.SetReverse(c.reversed);
        link.AddSource(first.get());
        link.AddSource(second.get());
        link.AddTarget(target.get());
        link.SetEnabled(true);
        EXPECT_DOUBLE_EQ(target->GetValue(), c.expected) << c.first << (c.reversed ? " reversed" : "");
    }
}

// Without normalisation the raw mean of 2 and 4 is 3, and each target mirrors it as min + max -
// value. That is 0 + 10 - 3 = 7 for the first and 10 + 20 - 3 = 27 for the second, which its range
// cuts to 20.
TEST(MultipleCaptureParamLink, ReversedWithoutNormalisationMirrorsInEachTargetRange)
{
    CCountedParam first(0, 10, 2);
    CCountedParam second(0, 10, 4);
    CCountedParam narrow(0, 10, 0);
    CCountedParam offset(10, 20, 10);
    CMultipleCaptureParamLink link;
    link.SetAggregateFunction(FindMultipleLinkAggregate("mean"));
    link.SetReverse(true);
    link.AddSource(first.get());
    link.AddSource(second.get());
    link.AddTarget(narrow.get());
    link.AddTarget(offset.get());
    link.SetEnabled(true);
    EXPECT_EQ(narrow->GetValue(), 7);
    EXPECT_EQ(offset->GetValue(), 20) << "27 clamped to the range";

    // Replacing the curve rewrites the targets at once, with no source change. The mean 3 is
    // squared to 9 before it is mirrored.
    link.SetResponseCurveFunction(new Orvik::Math::TFunction<&Orvik::Math::FunctionsLibrary::Square>(), true);
    EXPECT_EQ(narrow->GetValue(), 1) << "the mirror applies after the curve: 10 - 9";
}

TEST(MultipleCaptureParamLink, TriggerWindow)
{
    CCountedParam source(0, 1, 0.7);
    CCountedParam low(0, 1, 0.1);
    CCountedParam high(0, 1, 0.9);
    CMultipleCaptureParamLink link;
    link.SetTriggerMin(0.5);
    link.EnableTriggerMin(true);
    link.AddSource(source.get());
    link.AddTarget(low.get());
    link.AddTarget(high.get());
    link.SetEnabled(true);
    EXPECT_EQ(low->GetValue(), 0.7) << "below the window: written";
    EXPECT_EQ(high->GetValue(), 0.9) << "inside the window: left alone";
    source->SetValue(0.3);
    EXPECT_EQ(low->GetValue(), 0.7) << "a source outside the window writes nothing";
    // The source is back inside the window, and this change does reach the target at 0.9, although
    // that target is inside the window too.
    source->SetValue(0.6);
    EXPECT_EQ(high->GetValue(), 0.6);
}

// Modify-only suppresses the initial synchronisation, so the target keeps 0.1 until the source
// moves.
TEST(MultipleCaptureParamLink, ModifyOnlyWritesOnSourceChangesOnly)
{
    CCountedParam source(0, 1, 0.7);
    CCountedParam target(0, 1, 0.1);
    CMultipleCaptureParamLink link;
    link.SetModifyOnly(true);
    link.AddSource(source.get());
    link.AddTarget(target.get());
    link.SetEnabled(true);
    EXPECT_EQ(target.Writes(), 0) << "connecting and enabling write nothing";
    source->SetValue(0.4);
    EXPECT_EQ(target->GetValue(), 0.4) << "a source's change is written";
}

TEST(MultipleCaptureParamLink, GesturesReachEveryOtherTargetOnce)
{
    CCountedParam a(0, 1, 0);
    CCountedParam b(0, 1, 0);
    CCountedParam c(0, 1, 0);
    CMultipleCaptureParamLink link;
    link.AddSource(a.get());
    link.AddSource(b.get());
    for (CCountedParam* p : {&a, &b, &c})
    {
        link.AddTarget(p->get());
    }
    link.SetEnabled(true);
    // C is captured before A's gesture, and the reset then clears its count, so a later count of 0
    // shows that the link added no begin of its own.
    c->BeginCapture();
    c.Reset();
    a->BeginCapture();
    EXPECT_EQ(a.Begins(), 1) << "the source gets no second begin";
    EXPECT_EQ(b.Begins(), 1);
    EXPECT_EQ(c.Begins(), 0) << "already captured";
    // Disabling also ends the gestures that A and C began themselves, not just the one the link
    // passed to B.
    link.SetEnabled(false);
    for (CCountedParam* p : {&a, &b, &c})
    {
        EXPECT_FALSE((*p)->IsCaptured()) << "disabling ends every captured target";
    }
}

// Disconnecting is not disabling: the link still reports enabled, but it has let go of its source
// and target. The open gesture has to be closed at that moment, since the source's own end would
// no longer reach the target.
TEST(MultipleCaptureParamLink, DisconnectEndsThePassedGestureAndStopsListening)
{
    CCountedParam source(0, 1, 0);
    CCountedParam target(0, 1, 0);
    CMultipleCaptureParamLink link;
    link.AddSource(source.get());
    link.AddTarget(target.get());
    link.SetEnabled(true);
    source->BeginCapture();
    ASSERT_TRUE(target->IsCaptured());
    link.Disconnect();
    EXPECT_FALSE(target->IsCaptured());
    EXPECT_TRUE(link.IsEnabled());
    source->SetValue(0.5);
    EXPECT_EQ(target->GetValue(), 0);
}

TEST(MultipleCaptureParamLink, ResumingFiresTwoEnableEventsAndWritesOnce)
{
    CCountedParam source(0, 1, 0.4);
    CCountedParam target(0, 1, 0);
    CMultipleCaptureParamLink link;
    link.AddSource(source.get());
    link.AddTarget(target.get());
    link.SetEnabled(true);
    link.SetPaused(true);
    source->SetValue(0.6);
    target.Reset();
    // Connected after pausing, so the two counted events both belong to the resume. Listeners have
    // to cope with the pair, while the target still gets a single write.
    NotificationCounter enableChanged(link.GetEnableChangedEvent());
    link.SetPaused(false);
    EXPECT_EQ(enableChanged.count, 2);
    EXPECT_EQ(target.Writes(), 1);
    EXPECT_EQ(target->GetValue(), 0.6);
}

// The listener runs inside the link's own pass over its targets, so the link has to survive losing
// its target list halfway and stop there instead of going on to the second target.
TEST(MultipleCaptureParamLink, ATargetListenerMayDisconnectTheLinkMidUpdate)
{
    CCountedParam source(0, 1, 0);
    CCountedParam first(0, 1, 0);
    CCountedParam second(0, 1, 0);
    CMultipleCaptureParamLink link;
    link.AddSource(source.get());
    link.AddTarget(first.get());
    link.AddTarget(second.get());
    link.SetEnabled(true);
    struct Disconnector : Orvik::Core::ICommand
    {
        explicit Disconnector(CMultipleCaptureParamLink& l) : link(l) {}
        void Execute() override { link.Disconnect(); }
        CMultipleCaptureParamLink& link;
    } disconnector(link);
    first->GetValueChangedEvent().Connect(&disconnector);
    source->SetValue(0.5);
    // The command is declared after the parameter and dies first, so it is taken out of the event
    // before that.
    first->GetValueChangedEvent().RemoveAllOf(&disconnector);
    EXPECT_EQ(first->GetValue(), 0.5);
    EXPECT_EQ(second->GetValue(), 0) << "the link was gone before the second target";
    source->SetValue(0.7);
    EXPECT_EQ(first->GetValue(), 0.5);
}

TEST(MultipleCaptureCurveLink, SumsTheSourcesIntoTheOtherTargets)
{
    // The identity function is a shared object, so false keeps the curve from owning it; the cast
    // is needed because a const reference is returned. The square below is allocated for its curve
    // and handed over with true.
    CCaptureCurve f(const_cast<Orvik::Math::IFunction*>(&Orvik::Math::GetIdentityFunction()), false);
    CCaptureCurve g(new Orvik::Math::TFunction<&Orvik::Math::FunctionsLibrary::Square>(), true);
    CCaptureCurve target;
    CMultipleCaptureCurveLink link;
    link.AddSource(&f);
    link.AddSource(&g);
    link.AddTarget(&target);
    link.AddTarget(&f);
    // Enabling writes x + x^2 into f as well, which is itself a source. The target still shows 3 +
    // 9 = 12, so f's new value is not summed again in the same pass.
    link.SetEnabled(true);
    EXPECT_EQ(target.GetValue().Evaluate(3.0), 12.0);

    NotificationCounter fChanged(f.GetValueChangedEvent());
    NotificationCounter targetChanged(target.GetValueChangedEvent());
    g.SetValue(Orvik::Math::GetIdentityFunction());
    EXPECT_EQ(targetChanged.count, 1);
    EXPECT_EQ(fChanged.count, 1);
    EXPECT_EQ(target.GetValue().Evaluate(3.0), 15.0) << "f now holds the previous sum 3 + 9";

    // Changing the combination recomputes at once from the current sources: f holds 2x + x^2 and g
    // holds x, so at 2 the result is 8 * 2 = 16.
    link.SetCombination(Orvik::Math::CProductOperation());
    EXPECT_EQ(target.GetValue().Evaluate(2.0), 16.0) << "(2x + x^2) * x at 2";
}

TEST(MultipleCaptureStringLink, JoinsWithTheSeparator)
{
    CCaptureString first("one");
    CCaptureString middle;
    CCaptureString last("three");
    CCaptureString target;
    // A null text counts as an empty one and keeps its place, which is why two separators stand
    // next to each other in the result.
    middle.SetValue(nullptr);
    CMultipleCaptureStringLink link;
    link.SetSeparator(", ");
    link.AddSource(&first);
    link.AddSource(&middle);
    link.AddSource(&last);
    link.AddTarget(&target);
    link.SetEnabled(true);
    EXPECT_EQ(std::string(target.GetValue()), "one, , three");
    // A null separator joins the texts with nothing between them, and the target is rewritten
    // immediately.
    link.SetSeparator(nullptr);
    EXPECT_EQ(std::string(target.GetValue()), "onethree");
}
} // namespace
