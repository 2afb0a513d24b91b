/*
 * Checks the value captures for parameters, strings, curves, surfaces and custom properties, and
 * the gestures they share. Most tests attach counters to the value-changed and set events, send a
 * sequence of values and compare running totals, which separates a set that stores an equal value
 * from one that changes it. Others cover clamping, text conversion, ownership of functions and the
 * callback that a factory supplies for custom properties. The last test deletes a capture from
 * inside its own change event.
 */
#include "datamodel/CCaptureText.h"
#include "datamodel/core/CCapture.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "datamodel/objects/CEmptyDynamicPropertyValue.h"
#include "datamodel/objects/CMTCaptureParam.h"
#include "datamodel/objects/CParamValueToText.h"
#include "datamodel/objects/GenericPropertyValueWrapper.h"
#include "datamodel/tests/NotificationCounter.h"
#include "datamodel/tests/ProxyTestSupport.h"
#include "datamodel/tests/QuietNaN.h"

#include "math/CConstantBinaryFunction.h"
#include "math/SharedFunctions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::CCaptureText;
using Orvik::DataModel::Testing::NotificationCounter;

// Takes ownership of the array and frees it on return. Null becomes "<null>", so a failed
// comparison can still print it.
std::string Text(char* text)
{
    const std::unique_ptr<char[]> owned(text);
    return text != nullptr ? std::string(text) : std::string("<null>");
}

// Counts the value-changed and set events of a capture.
template <class Capture> struct Events
{
    // Both counters start at zero, so sets made before this object is built are not counted.
    explicit Events(Capture& capture) : changed(capture.GetValueChangedEvent()), set(capture.GetSetEvent()) {}
    NotificationCounter changed;
    NotificationCounter set;
};

TEST(CaptureParam, EventTable)
{
    struct Step
    {
        double value;
        double held;
        int changed;
    };
    // Each row gives the value to set, the value then held and the change events expected. NaN
    // leaves the held number alone but still counts as a set. Going from 2 to -0.0 is a change,
    // and the held value compares equal to 0.
    const Step steps[] = {{0, 0, 0},    {kNaN, 0, 0}, {1, 1, 1},   {1, 1, 0},
                          {kNaN, 1, 0}, {2, 2, 1},    {-0.0, 0, 1}};
    CCaptureParam capture;
    capture.SetClip(false);
    Events<CCaptureParam> events(capture);
    int changed = 0;
    int sets = 0;
    for (const Step& step : steps)
    {
        capture.SetValue(step.value);
        // The totals accumulate over the steps, because the same capture is used throughout and
        // the counters are not reset. After all seven rows there are 3 changes and 7 sets.
        changed += step.changed;
        ++sets;
        EXPECT_EQ(capture.GetValue(), step.held) << "setting " << step.value;
        EXPECT_EQ(events.changed.count, changed) << "setting " << step.value;
        EXPECT_EQ(events.set.count, sets) << "setting " << step.value;
    }
}

TEST(CaptureParam, HeldNaNIsReplacedByANumber)
{
    // Uses the value holder directly with the parameter comparison, since CCaptureParam refuses
    // NaN and could not reach this state. A second NaN equals the held one and fires nothing,
    // while 3 replaces it.
    Orvik::Core::TValue<double, Orvik::Core::CEventProvider, ParamFloatEquals> value;
    NotificationCounter changed(value.GetValueChangedEvent());
    value.SetValue(kNaN);
    EXPECT_EQ(changed.count, 1) << "the first set always fires";
    value.SetValue(kNaN);
    EXPECT_EQ(changed.count, 1);
    value.SetValue(3);
    EXPECT_EQ(changed.count, 2);
    EXPECT_EQ(value.GetValue(), 3);
}

TEST(CaptureParam, ClampsWhileClipping)
{
    // NaN ends at the maximum. With the limits reversed to [5, 1], both 3 and -100 end at 1, which
    // is what raising to the minimum first and lowering to the maximum last gives. Without
    // clipping, 12 and -3 pass unchanged.
    const struct
    {
        double min;
        double max;
        bool clip;
        double value;
        double held;
    } cases[] = {{0, 10, true, 12, 10},   {0, 10, true, -3, 0},  {0, 10, true, kNaN, 10},
                 {0, 10, true, 2.5, 2.5}, {5, 1, true, 3, 1},    {5, 1, true, -100, 1},
                 {0, 10, false, 12, 12},  {0, 10, false, -3, -3}};
    for (const auto& c : cases)
    {
        CCaptureParam capture;
        // The integer type does not round: the 2.5 row expects 2.5 back.
        capture.GetWritableInfo().SetType(kParamTypeInteger);
        capture.GetWritableInfo().SetMax(c.max);
        capture.GetWritableInfo().SetMin(c.min);
        capture.SetClip(c.clip);
        capture.SetValue(c.value);
        EXPECT_EQ(capture.GetValue(), c.held) << "[" << c.min << ", " << c.max << "] " << c.value;
    }
}

TEST(CaptureParam, NarrowingTheRangeKeepsTheValueUntilTheNextSet)
{
    CCaptureParam capture;
    capture.GetWritableInfo().SetMax(10);
    capture.SetValue(8);
    NotificationCounter changed(capture.GetValueChangedEvent());
    // A new limit neither changes the held value nor fires. Setting 8 again is what applies the
    // limit, and 5 is then held.
    capture.GetWritableInfo().SetMax(5);
    EXPECT_EQ(capture.GetValue(), 8);
    EXPECT_EQ(changed.count, 0);
    capture.SetValue(8);
    EXPECT_EQ(capture.GetValue(), 5);
}

TEST(CaptureParam, TextUsesTheConverterTheUnitAndTheRange)
{
    CCaptureParam capture;
    // The description passed in is a temporary that is gone after this statement, so the later
    // calls rely on what Copy took over.
    capture.GetWritableInfo().Copy(static_cast<const IConstParamInfo&>(CParamInfo(
        kParamTypeReal, 20, 20000, 440, "f", "Hz", nullptr, new CParamValueToText("%.0f", true, "{value}"))));
    capture.SetValue(440);
    EXPECT_EQ(Text(capture.GetValueAsText()), "440 Hz");
    Events<CCaptureParam> events(capture);
    // Text that is no number is dropped before any set happens, so even the set event stays
    // silent.
    capture.SetValueFromText("loud");
    EXPECT_EQ(events.set.count, 0);
    capture.SetValueFromText("2k");
    EXPECT_EQ(capture.GetValue(), 2000);
    // The suffix gives 50000, which the range cuts to 20000. Together with the step from 440 to
    // 2000 that makes two changes.
    capture.SetValueFromText("50k");
    EXPECT_EQ(capture.GetValue(), 20000);
    EXPECT_EQ(events.changed.count, 2);
}

// A gesture begins once and ends once, however often either is asked for.
void ExpectGesturesDoNotNest(Orvik::Core::ICapture& capture, const std::function<void()>& during = {})
{
    NotificationCounter begin(capture.GetBeginCaptureEvent());
    NotificationCounter end(capture.GetEndCaptureEvent());
    // An end without a running gesture must not fire. It would otherwise raise the end count to 2
    // at the bottom.
    capture.EndCapture();
    capture.BeginCapture();
    capture.BeginCapture();
    EXPECT_TRUE(capture.IsCaptured());
    if (during)
    {
        during();
    }
    capture.EndCapture();
    capture.EndCapture();
    EXPECT_FALSE(capture.IsCaptured());
    EXPECT_EQ(begin.count, 1);
    EXPECT_EQ(end.count, 1);
}

TEST(Capture, GesturesDoNotNest)
{
    CCaptureParam param;
    // The value set in mid-gesture must not begin or end a gesture of its own.
    ExpectGesturesDoNotNest(param, [&param] { param.SetValue(0.5); });
    Orvik::Core::CCapture plain;
    ExpectGesturesDoNotNest(plain);
}

TEST(CaptureString, NullDiffersFromTheEmptyText)
{
    // The constructor turns null into the empty text, whereas SetValue keeps null as a value of
    // its own. That is why the first step, "", is no change and the second, null, is one.
    CCaptureString capture(nullptr);
    EXPECT_STREQ(capture.GetValue(), "");
    Events<CCaptureString> events(capture);
    const struct
    {
        const char* text;
        int changed;
    } steps[] = {{"", 0}, {nullptr, 1}, {nullptr, 0}, {"a", 1}, {"a", 0}, {"", 1}};
    int changed = 0;
    for (const auto& step : steps)
    {
        capture.SetValue(step.text);
        changed += step.changed;
        EXPECT_EQ(events.changed.count, changed) << (step.text ? step.text : "null");
        EXPECT_TRUE(Orvik::CoreUtilities::StringsEqual(capture.GetValue(), step.text));
    }
    EXPECT_EQ(events.set.count, 6);
    capture.SetValue(nullptr);
    // Compared directly rather than through Text, because the null pointer itself is the expected
    // result.
    EXPECT_EQ(capture.GetValueAsText(), nullptr);
    capture.SetValueFromText("typed");
    EXPECT_STREQ(capture.GetValue(), "typed");
}

TEST(CaptureText, FiresOnEverySet)
{
    // Unlike CCaptureString, this capture does not compare: the second "x" fires again. A null set
    // reads back as the empty text.
    CCaptureText text(nullptr);
    NotificationCounter changed(text.GetValueChangedEvent());
    text.SetValue("x");
    text.SetValue("x");
    text.SetValue(nullptr);
    EXPECT_EQ(changed.count, 3);
    EXPECT_STREQ(text.GetValue(), "");
}

TEST(CaptureCurve, ComparesFunctionsByIdentity)
{
    CCaptureCurve capture;
    capture.GetWritableInfo().SetName("curve");
    EXPECT_EQ(capture.GetValue().Evaluate(0.25), 0.25);
    Events<CCaptureCurve> events(capture);
    // Passing the capture its own function is the one case here that counts as equal. The clone
    // below computes the same results but is another object, so it fires a change.
    capture.SetValue(capture.GetValue());
    EXPECT_EQ(events.changed.count, 0);
    const std::unique_ptr<Orvik::Math::IFunction> identity(Orvik::Math::GetIdentityFunction().Clone());
    capture.SetValue(*identity);
    EXPECT_EQ(events.changed.count, 1);
    // The capture keeps its own copy, so the test's unique_ptr can free the clone independently.
    EXPECT_NE(&capture.GetValue(), identity.get());
    // A curve cannot be typed in: the set count stays at the 2 sets made above. As text the
    // capture gives the name from its description.
    capture.SetValueFromText("anything");
    EXPECT_EQ(events.set.count, 2);
    EXPECT_EQ(Text(capture.GetValueAsText()), "curve");

    // With true the capture takes over this very object without cloning it, so nothing here
    // deletes it.
    auto* square = Orvik::Math::GetSquareFunction().Clone();
    CCaptureCurve adopted(square, true);
    EXPECT_EQ(&adopted.GetValue(), square);
}

TEST(CaptureSurface, StartsAsTheDescriptionsConstant)
{
    CCaptureSurface capture;
    EXPECT_EQ(capture.GetValue().Evaluate(3, 4), 0);
    Orvik::Math::CConstantBinaryFunction seven(7);
    // With false the capture only borrows. The function is declared first and therefore outlives
    // the capture.
    CCaptureSurface borrowed(&seven, false);
    EXPECT_EQ(&borrowed.GetValue(), &seven);
}

// A callback factory that records what it was asked and what the callbacks saw.
class RecordingFactory : public ICustomPropertyCallbackFactory
{
public:
    class Callback : public ICustomPropertyCallback
    {
    public:
        explicit Callback(RecordingFactory& factory) : m_factory(factory) {}
        void Connect(const IConstCustomPropertyInfo* info) override { m_factory.connected = info; }
        void Execute(IDynamicPropertyValue* value) override { m_factory.seen.push_back(value); }

    private:
        RecordingFactory& m_factory;
    };

    ICustomPropertyCallback* CreateSetHandler(const IDynamicPropertyValue&) override
    {
        ++asked;
        // The count goes up before the comparison, so refusals = 1 gives null for the first
        // request and a callback from the second on.
        return asked > refusals ? new Callback(*this) : nullptr;
    }

    int refusals = 0;
    int asked = 0;
    const IConstCustomPropertyInfo* connected = nullptr;
    std::vector<const IDynamicPropertyValue*> seen;
};

TEST(CaptureCustomProperty, WithoutFactoryUsesTheValuesOwnEquality)
{
    CCaptureCustomProperty capture;
    Events<CCaptureCustomProperty> events(capture);
    // A new capture already holds a value equal to the empty one, so this is a set without a
    // change.
    capture.SetValue(CEmptyDynamicPropertyValue());
    EXPECT_EQ(events.changed.count, 0);
    EXPECT_EQ(events.set.count, 1);
    const GenericPropertyValueWrapper<Orvik::Math::IFunction> curve(&Orvik::Math::GetSquareFunction());
    capture.SetValue(curve);
    EXPECT_EQ(events.changed.count, 1);
    capture.SetValue(curve);
    EXPECT_EQ(events.changed.count, 1) << "a clone shares the function, so it is equal";
}

TEST(CaptureCustomProperty, FactoryIsAskedUntilItGivesACallback)
{
    RecordingFactory factory;
    factory.refusals = 1;
    CCaptureCustomProperty capture(&factory);
    Events<CCaptureCustomProperty> events(capture);
    const GenericPropertyValueWrapper<Orvik::Math::IFunction> curve(&Orvik::Math::GetSquareFunction());
    // The factory refuses this first request, yet the value is still stored and accounts for the
    // one change.
    capture.SetValue(curve);
    EXPECT_EQ(factory.asked, 1);
    EXPECT_TRUE(factory.seen.empty());
    capture.SetValue(curve);
    // The callback from the second set is kept, so the factory is not asked a third time. It runs
    // for this equal value too, hence two entries in the log.
    capture.SetValue(curve);
    EXPECT_EQ(factory.asked, 2);
    EXPECT_EQ(factory.connected, &capture.GetInfo());
    ASSERT_EQ(factory.seen.size(), 2u);
    EXPECT_EQ(factory.seen.back(), &capture.GetValue()) << "the capture holds the clone the callback saw";
    EXPECT_EQ(events.changed.count, 1) << "equal values fire no change";
    EXPECT_EQ(events.set.count, 3);
}
} // namespace

namespace
{
// A view rebuilt on a value change deletes the capture it showed, from inside
// the capture's value-changed event: the set event does not fire and nothing
// of the capture is touched (run under ASan).
template <class Capture, class Value> void DeleteFromValueListener(Value value)
{
    auto capture = std::make_unique<Capture>();
    capture->GetWritableInfo().SetMax(1.0);
    bool deleted = false;
    Orvik::DataModel::Testing::CallCommand deleting(
        [&]
        {
            // Runs while SetValue of the same object is still on the stack, so SetValue must not
            // use its members once this event returns.
            capture.reset();
            deleted = true;
        });
    capture->GetValueChangedEvent().AddListener(&deleting);
    capture->SetValue(value);
    EXPECT_TRUE(deleted);
}
} // namespace

TEST(Capture, AValueListenerMayDeleteTheCapture)
{
    // The value has to differ from the starting one, or no change fires and nothing is deleted. A
    // CCaptureParam starts at 0, so 0.5 is enough.
    DeleteFromValueListener<CCaptureParam>(0.5);
    DeleteFromValueListener<Orvik::DataModel::Objects::CMTCaptureParam>(0.5);
}
