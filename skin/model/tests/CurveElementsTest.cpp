/*
 * Loads short model descriptions with curves, surfaces, value parameters, animators and recorders,
 * then checks the objects they produce and the errors they log. Objects are fetched from the
 * model's dictionary by identifier, through writable or read-only look-ups depending on what the
 * element should offer. Loading has an element stage and a later linking stage, and the tests tell
 * apart failures of the two. Time passes only when a test ticks the fixture's timers, which makes
 * the samples countable. The last group builds its own model without timers and expects the timed
 * elements to be refused.
 */
#include "skin/model/tests/SkinModelFactoryTestSupport.h"

#include "datamodel/objects/IConstCurveInfo.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IConstSurfaceInfo.h"
#include "foundation/core/IEnable.h"
#include "foundation/core/TCommand.h"
#include "math/CConstantBinaryFunction.h"
#include "math/CConstantFunction.h"
#include "math/CSweptCurvesFunction.h"
#include "math/FunctionsLibrary.h"
#include "math/TFunction.h"
#include "system/IRefreshTime.h"

namespace Orvik::AppEngine::Testing
{
namespace
{
class CurveElementsTest : public SkinModelFactoryTest
{
protected:
    DataModel::ICaptureCurve* Curve(const char* id) const
    {
        return model.GetObjectsDictionary()->GetCurve(id, false);
    }
    // Needed beside Curve because computed curves are registered as read-only: a recorder's curve
    // is found here, while Curve returns null for it.
    DataModel::IConstCaptureCurve* ConstCurve(const char* id) const
    {
        return model.GetObjectsDictionary()->GetConstCurve(id, false);
    }
    DataModel::IConstCaptureSurface* ConstSurface(const char* id) const
    {
        return model.GetObjectsDictionary()->GetConstSurface(id, false);
    }
    DataModel::IConstCaptureParam* ConstParam(const char* id) const
    {
        return model.GetObjectsDictionary()->GetConstParam(id, false);
    }
};

struct MessageCase
{
    const char* element;
    const char* message; // null: the element fails silently
};

class CurveMessageTest : public CurveElementsTest, public ::testing::WithParamInterface<MessageCase>
{
};

TEST_P(CurveMessageTest, FailsTheLoadWithItsMessage)
{
    EXPECT_FALSE(Load(std::string("<MODEL>") + GetParam().element + "</MODEL>", false));
    // A row without a message skips the count and expects 0.
    const int messages = GetParam().message != nullptr ? Count(GetParam().message) : 0;
    EXPECT_EQ(messages, GetParam().message != nullptr ? 1 : 0) << log.All();
    // A row with a message must log two errors and a silent row one, so any further error fails
    // the test too.
    EXPECT_EQ(log.Count(kError), messages + 1) << log.All(); // and the parse failure
}

// The value parameter rows separate two faults: no id of its own gives "id field is empty", while
// an id with an input left out gives "an id field is missing". The animator uses one message for
// both of its fields.
INSTANTIATE_TEST_SUITE_P(
    Elements, CurveMessageTest,
    ::testing::Values(MessageCase{R"(<CURVE/>)", "Cannot create curve, id field is empty."},
                      MessageCase{R"(<SURFACE id=""/>)", "Cannot create surface, id field is empty."},
                      MessageCase{R"(<CURVE_VALUE_PARAM/>)", "Cannot create curve, id field is empty."},
                      MessageCase{R"(<CURVE id="c"/><PARAM id="x"/><CURVE_VALUE_PARAM id="v" curve_id="c"/>)",
                                  "Cannot create curve, an id field is missing."},
                      MessageCase{R"(<SURFACE_VALUE_PARAM id="v" x_param_id="x" y_param_id="y"/>)",
                                  "Cannot create surface, an id field is missing."},
                      MessageCase{R"(<SURFACE_VALUE_PARAM/>)", "Cannot create surface, id field is empty."},
                      MessageCase{R"(<PARAM_ANIMATOR id="an"/>)",
                                  "Cannot create parameter animator, id or param_id field is empty."},
                      MessageCase{R"(<CURVE_FROM_PARAM_OVER_TIME name="n"/>)",
                                  "Cannot create curve, id field is empty."},
                      MessageCase{R"(<SURFACE_FROM_CURVE_OVER_TIME id=""/>)", nullptr}));

TEST_F(CurveElementsTest, ACurveStartsAsTheConstantOfItsYDefaultWithItsAxes)
{
    ASSERT_TRUE(Load(R"(<MODEL><CURVE id="c" name="Response" y_min="-1" y_max="1" y_default="0.5"
      x_type="enumeration" x_enum_values="low;mid;high"/><CURVE id="plain"/>
      <SURFACE id="s" z_max="4" z_default="2" x_unit="Hz"/></MODEL>)",
                     false))
        << log.All();
    ASSERT_NE(Curve("c"), nullptr);
    // The argument is arbitrary, as the initial function is constant and gives y_default
    // everywhere.
    EXPECT_EQ(Curve("c")->GetValue().Evaluate(123.0), 0.5);
    EXPECT_STREQ(Curve("c")->GetInfo().GetName(), "Response");
    EXPECT_EQ(Curve("c")->GetInfo().GetYInfo().GetMin(), -1.0);
    // Three enumeration names take the positions 0 to 2, so the axis maximum is the count minus
    // one.
    EXPECT_EQ(Curve("c")->GetInfo().GetXInfo().GetMax(), 2.0);
    EXPECT_EQ(Curve("c")->GetInfo().GetYInfo().GetMax(), 1.0) << "the enumeration is on the x axis only";
    // Without a y_default the curve starts at 0.
    EXPECT_EQ(Curve("plain")->GetValue().Evaluate(7.0), 0.0);
    EXPECT_EQ(ConstSurface("s")->GetValue().Evaluate(1.0, 3.0), 2.0);
    EXPECT_STREQ(ConstSurface("s")->GetInfo().GetXInfo().GetUnit(), "Hz");
}

TEST_F(CurveElementsTest, AnAxisCompanionChangesTheAxis)
{
    ASSERT_TRUE(Load(R"(<MODEL><CURVE id="c" x_type="enumeration" x_enum_values="a;b"/></MODEL>)", false));
    // An axis attribute is also an object of its own, named by the curve's id, a dot and the
    // attribute. Writing to it after loading updates the axis: four names move the maximum from 1
    // to 3.
    DataModel::ICaptureString* values = String("c.x_enum_values");
    ASSERT_NE(values, nullptr) << log.All();
    values->SetValue("a;b;c;d");
    EXPECT_EQ(Curve("c")->GetInfo().GetXInfo().GetMax(), 3.0);
}

TEST_F(CurveElementsTest, AValueParamDeclaredBeforeItsInputsFollowsThem)
{
    // The value parameters stand before their inputs, so they can only be linked once all elements
    // have been read. REQUIRED_OBJECTS names just the two results; the curve, the surface and the
    // two parameters must be kept because the results refer to them.
    ASSERT_TRUE(Load(R"(<MODEL><CURVE_VALUE_PARAM id="gain" curve_id="c" x_param_id="f"/>
      <SURFACE_VALUE_PARAM id="z" surface_id="s" x_param_id="f" y_param_id="g"/>
      <CURVE id="c" y_max="100"/><SURFACE id="s" z_max="100"/>
      <PARAM id="f" max="100"/><PARAM id="g" max="100"/><REQUIRED_OBJECTS object_ids="gain;z"/></MODEL>)",
                     true))
        << log.All();
    ASSERT_NE(ConstParam("gain"), nullptr);
    ASSERT_NE(ConstParam("z"), nullptr);
    // The functions are replaced after linking. With f at 3 the curve gives 3 * 3 = 9, and the
    // constant surface gives 7 for whatever x and y.
    Curve("c")->SetValue(Math::TFunction<&Math::FunctionsLibrary::Square>());
    model.GetObjectsDictionary()->GetSurface("s", false)->SetValue(Math::CConstantBinaryFunction(7.0));
    Param("f")->SetValue(3.0);
    EXPECT_EQ(ConstParam("gain")->GetValue(), 9.0);
    EXPECT_EQ(ConstParam("z")->GetValue(), 7.0);
    EXPECT_EQ(model.GetObjectsDictionary()->GetParam("gain", false), nullptr) << "read-only";
}

TEST_F(CurveElementsTest, AValueParamWithoutItsXParamStillConnectsItsCurve)
{
    // The load fails over the missing x_param_id, yet the object is registered and its curve
    // linked. Its maximum of 9 can only come from the curve's y_max.
    EXPECT_FALSE(Load(
        R"(<MODEL><CURVE id="c" y_default="4" y_max="9"/><CURVE_VALUE_PARAM id="v" curve_id="c"/></MODEL>)",
        false));
    EXPECT_EQ(Count("Cannot create curve, an id field is missing."), 1);
    ASSERT_NE(ConstParam("v"), nullptr);
    EXPECT_EQ(ConstParam("v")->GetInfo().GetMax(), 9.0) << "the y axis came with the curve";
}

TEST_F(CurveElementsTest, WrongKindInputsFailTheLinkingStage)
{
    // The surface input names a curve, and the animator's target is a computed, read-only
    // parameter. Both errors appear in one load, so linking goes on after the first failure.
    EXPECT_FALSE(Load(R"(<MODEL><CURVE id="c"/><PARAM id="x"/>
      <SURFACE_VALUE_PARAM id="v" surface_id="c" x_param_id="x" y_param_id="x"/>
      <CURVE_VALUE_PARAM id="w" curve_id="c" x_param_id="x"/>
      <PARAM_ANIMATOR id="an" param_id="w"/></MODEL>)",
                      false));
    EXPECT_EQ(Count("c: Unknown read only surface identifier (wrong object type)."), 1) << log.All();
    EXPECT_EQ(Count("w: Unknown parameter identifier (wrong object type)."), 1)
        << "the animator needs a writable one";
}

TEST_F(CurveElementsTest, TheAnimatorDrivesItsTargetAndStopsWithItsSwitch)
{
    // With a duration of 0 a single tick is enough to bring the target to the new value.
    ASSERT_TRUE(Load(R"(<MODEL><PARAM id="p" max="10" unit="dB"/>
      <PARAM_ANIMATOR id="an" param_id="p" duration_ms="0" refresh_time_ms="20" type="integer"/></MODEL>)",
                     false))
        << log.All();
    DataModel::ICaptureParam* animator = Param("an");
    ASSERT_NE(animator, nullptr);
    EXPECT_STREQ(animator->GetInfo().GetUnit(), "dB") << "the target's description";
    // The unit comes from the target, but the type is the animator's own: "integer" reads back as
    // 1.
    EXPECT_EQ(animator->GetInfo().GetType(), 1);
    animator->SetValue(6.0);
    timers.Tick();
    EXPECT_EQ(Param("p")->GetValue(), 6.0);
    EXPECT_EQ(Param("an.refresh_time_ms")->GetValue(), 20.0);
    // With the switch off there is no tick between setting the animator and reading the target, so
    // the value has to be copied inside SetValue.
    Param("an.enabled")->SetValue(0.0);
    animator->SetValue(2.0);
    EXPECT_EQ(Param("p")->GetValue(), 2.0) << "a stopped animator copies at once";
    Param("p")->SetValue(9.0);
    EXPECT_EQ(animator->GetValue(), 9.0) << "changes of the target come back";
}

// Counts how often an event fires by listening to it for its own lifetime. It keeps a reference to
// the event, which must therefore outlive it.
class CSampleCounter
{
public:
    explicit CSampleCounter(Core::IEventProvider& event)
        : m_event(event), m_command(this, &CSampleCounter::Count)
    {
        m_event.AddListener(&m_command);
    }
    // The event holds a pointer to the member command, so the command has to be taken off before
    // it is destroyed.
    ~CSampleCounter() { m_event.RemoveAllOf(&m_command); }
    void Count() { ++samples; }
    int samples = 0;

private:
    Core::IEventProvider& m_event;
    Core::TCommand<CSampleCounter> m_command;
};

TEST_F(CurveElementsTest, RecordersSampleOnTheModelTimersUntilPaused)
{
    ASSERT_TRUE(Load(R"(<MODEL><PARAM id="p" max="10"/><CURVE id="c"/>
      <CURVE_FROM_PARAM_OVER_TIME id="hist" param_id="p" refresh_time_ms="25" name="History"/>
      <SURFACE_FROM_CURVE_OVER_TIME id="sweep" curve_id="c" paused="1"/></MODEL>)",
                     false))
        << log.All();
    DataModel::IConstCaptureCurve* history = ConstCurve("hist");
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(Curve("hist"), nullptr) << "read-only";
    EXPECT_STREQ(history->GetInfo().GetName(), "History");
    // The time axis is in seconds and runs back from now, so 5000 ms gives a minimum of -5.
    EXPECT_EQ(history->GetInfo().GetXInfo().GetMin(), -5.0) << "5000 ms by default";
    EXPECT_EQ(dynamic_cast<Core::IRefreshTime*>(history)->GetRefreshTime(), 25);
    // Both counters are locals of the test, so they stop listening before the fixture destroys the
    // model with its curves.
    CSampleCounter curveSamples(history->GetValueChangedEvent());
    CSampleCounter surfaceSamples(ConstSurface("sweep")->GetValueChangedEvent());
    timers.Tick();
    timers.Tick();
    EXPECT_EQ(curveSamples.samples, 2);
    EXPECT_EQ(surfaceSamples.samples, 0) << "started paused";
    DataModel::ICaptureParam* paused = Param("sweep.paused");
    ASSERT_NE(paused, nullptr);
    // The text comes as an array that the caller must delete.
    std::unique_ptr<char[]> text(paused->GetValueAsText());
    EXPECT_STREQ(text.get(), "paused");
    // Swaps the roles: the surface recorder starts and the curve recorder pauses. The third tick
    // then adds one surface sample and leaves the curve at 2.
    paused->SetValue(0.0);
    Param("hist.paused")->SetValue(1.0);
    timers.Tick();
    EXPECT_EQ(curveSamples.samples, 2);
    EXPECT_EQ(surfaceSamples.samples, 1);
}

TEST_F(CurveElementsTest, ARecorderWithoutASourceFailsTheLinkingStage)
{
    // The missing source is looked up as an empty identifier, hence the message that begins with
    // the colon. The recorder itself stays registered although the load fails.
    EXPECT_FALSE(Load(R"(<MODEL><CURVE_FROM_PARAM_OVER_TIME id="hist"/></MODEL>)", false));
    EXPECT_EQ(Count(": Unknown identifier (object does not exist)."), 1) << log.All();
    EXPECT_NE(ConstCurve("hist"), nullptr);
}

TEST_F(CurveElementsTest, ASurfaceRecorderStopsAtItsCap)
{
    // These times would ask for an enormous number of points, so the capacity has to come from the
    // fixed limit and not from the duration.
    ASSERT_TRUE(Load(R"(<MODEL><CURVE id="c"/>
      <SURFACE_FROM_CURVE_OVER_TIME id="sweep" curve_id="c" refresh_time_ms="0" duration_ms="2000000000"/></MODEL>)",
                     false))
        << log.All();
    const auto& history = dynamic_cast<const Math::CSweptCurvesFunction&>(ConstSurface("sweep")->GetValue());
    EXPECT_EQ(history.GetCapacity(), 1024);
    // 1100 ticks are 76 more than the capacity, which takes the recorder past the point where it
    // is full.
    for (int i = 0; i < 1100; ++i)
    {
        timers.Tick();
    }
    EXPECT_LE(history.GetPointsCount(), 1024);
}
} // namespace
} // namespace Orvik::AppEngine::Testing

namespace Orvik::AppEngine::Testing
{
namespace
{
struct TimedCase
{
    const char* element;
    const char* message;
};

class NoTimersTest : public ::testing::TestWithParam<TimedCase>
{
};

TEST_P(NoTimersTest, ATimedElementOfAModelWithoutTimersFailsWithItsTag)
{
    CRecordingLog log;
    // All providers are null, so there are no timers, while the log is still given to catch the
    // message.
    CSkinModel model(nullptr, nullptr, nullptr, &log);
    {
        // The inner scope ends the parser and the factory before the model is cleared, so clearing
        // must work without them.
        CSkinParser parser(&log);
        CSkinModelFactory factory(&log, &parser, &model, nullptr);
        // The parameter and the curve that the rows refer to are supplied here, which leaves the
        // absent timers as the reason to fail.
        EXPECT_FALSE(factory.ParseModelString(
            (std::string("<MODEL><PARAM id='p'/><CURVE id='c'/>") + GetParam().element + "</MODEL>").c_str(),
            false));
    }
    EXPECT_TRUE(log.Has(kError, GetParam().message)) << log.All();
    model.ClearAll();
}

// Each message starts with the element's tag, which also identifies the link element, as that has
// no id.
INSTANTIATE_TEST_SUITE_P(
    Elements, NoTimersTest,
    ::testing::Values(TimedCase{"<PARAM_ANIMATOR id='an' param_id='p'/>",
                                "PARAM_ANIMATOR: the model has no timer provider."},
                      TimedCase{"<PARAM_ANIMATED_LINK from='p' to='p'/>",
                                "PARAM_ANIMATED_LINK: the model has no timer provider."},
                      TimedCase{"<CURVE_FROM_PARAM_OVER_TIME id='h' param_id='p'/>",
                                "CURVE_FROM_PARAM_OVER_TIME: the model has no timer provider."},
                      TimedCase{"<SURFACE_FROM_CURVE_OVER_TIME id='r' curve_id='c'/>",
                                "SURFACE_FROM_CURVE_OVER_TIME: the model has no timer provider."}));
} // namespace
} // namespace Orvik::AppEngine::Testing
