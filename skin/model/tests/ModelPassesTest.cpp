/*
 * Checks the two passes in which a model is loaded: an optional pre-parse that finds out which
 * objects are referenced or declared as needed, and the parse pass that builds them. The second
 * argument of Load switches the pre-parse on; without it every object is built. Other tests cover
 * what the factory adds by itself, such as variables, the alive parameter and the gui capture
 * objects, and which attributes of the MODEL element reach the refresh times and the script
 * engine. Errors found in the pre-parse must stop the load before the parse pass starts.
 */
#include "skin/model/tests/SkinModelFactoryTestSupport.h"

#include "datamodel/core/CCapture.h"
#include "datamodel/objects/IConstAction.h"
#include "foundation/core/TOwnership.h"
#include "foundation/runtime/CDynamicObject.h"
#include "skin/parser/skinmodel/SkinModelTypeIds.h"
#include "system/IRefreshTime.h"

namespace Orvik::AppEngine::Testing
{
namespace
{
// Counts how often an event fires. Events are given its address, so a test has to remove it again
// before the local object goes away.
struct CCountingCommand : public Core::ICommand
{
    void Execute() override { ++runs; }
    int runs = 0;
};

struct CRefreshed : public Core::IRefreshTime
{
    void SetRefreshTime(int milliseconds) override { time = milliseconds; }
    int GetRefreshTime() override { return time; }
    // Starts at a value that no MODEL text here sets, so an object that was passed over would
    // still show 50.
    int time = 50;
};

// Each object has a different reason to be built or not: used is listed as required, kept is
// persistent, shown is exposed, and unused has none. The upper entry tests the spelling TRUE,
// which is not taken as true, so it counts as not persistent.
const char* const kDeclarations = R"(<MODEL id="main">
  <PARAM id="used"/>
  <PARAM id="unused"/>
  <PARAM id="kept" persistent="1"/>
  <PARAM id="upper" persistent="TRUE"/>
  <STRING id="shown" exposed="true"/>
  <REQUIRED_OBJECTS object_ids="used"/>
</MODEL>)";

struct PassCase
{
    const char* id;
    bool withPreParse;
    bool withoutPreParse;
};

class ModelPassesTest : public SkinModelFactoryTest, public ::testing::WithParamInterface<PassCase>
{
};

// The model's name comes from the id of the MODEL element.
TEST_P(ModelPassesTest, OnlyReferencedOrDeclaredObjectsAreBuiltAfterAPreParse)
{
    ASSERT_TRUE(Load(kDeclarations, true)) << log.All();
    EXPECT_EQ(Exists(GetParam().id), GetParam().withPreParse);
    EXPECT_EQ(std::string(model.GetName()), "main");
}

TEST_P(ModelPassesTest, EveryObjectIsBuiltWithoutAPreParse)
{
    ASSERT_TRUE(Load(kDeclarations, false)) << log.All();
    EXPECT_EQ(Exists(GetParam().id), GetParam().withoutPreParse);
}

INSTANTIATE_TEST_SUITE_P(Declarations, ModelPassesTest,
                         ::testing::Values(PassCase{"used", true, true}, PassCase{"unused", false, true},
                                           PassCase{"kept", true, true}, PassCase{"upper", false, true},
                                           PassCase{"shown", true, true}));

// REQUIRED_OBJECTS matters only to the pre-parse. The parse pass reports it as an unknown tag,
// once and merely as information, and the load still succeeds.
TEST_F(SkinModelFactoryTest, RequiredObjectsHaveNoHandlerInTheParsePass)
{
    ASSERT_TRUE(Load(kDeclarations, true));
    EXPECT_EQ(Count("Skipping 'REQUIRED_OBJECTS': unknown tag"), 1);
    EXPECT_TRUE(log.Has(kInfo, "Skipping 'REQUIRED_OBJECTS': unknown tag"));
    EXPECT_TRUE(log.Has(kInfo, "Pre-Parsing the model..."));
    EXPECT_TRUE(log.Has(kInfo, "Parsing the model..."));
}

// Being built is not enough to be stored: used exists in the model but must not appear among the
// persistent objects.
TEST_F(SkinModelFactoryTest, PersistentAndExposedObjectsReachTheModelsSets)
{
    ASSERT_TRUE(Load(kDeclarations, true));
    EXPECT_NE(model.GetPersistentObjectsDictionary()->Find("kept"), nullptr);
    EXPECT_EQ(model.GetPersistentObjectsDictionary()->Find("used"), nullptr);
    EXPECT_NE(model.GetExposedObjectsDictionary()->Find("shown"), nullptr);
}

// The parameter p is persistent and would be built by itself, so the count of 0 shows that the
// parse pass never ran.
TEST_F(SkinModelFactoryTest, AnUnknownActionTypeFailsThePreParseAndBuildsNothing)
{
    EXPECT_FALSE(Load(R"(<MODEL><PARAM id="p" persistent="1"/><ACTION id="a" type="Nope"/></MODEL>)", true));
    EXPECT_TRUE(log.Has(kError, "Nope: unkown action type")) << log.All();
    EXPECT_TRUE(log.Has(kError, "Fatal error: model parsing failed"));
    EXPECT_FALSE(log.Has(kInfo, "Parsing the model..."));
    EXPECT_EQ(ObjectCount(), 0);
}

// The pre-parse reads formula texts within the build's formula bound: 64
// distinct formulas of about 5 KB pass it there, before the parse pass.
TEST_F(SkinModelFactoryTest, ThePreParseStopsAtTheFormulaBound)
{
    // One sum is 50 terms of 9 characters and a closing bracket, 451 in all. Eleven of them joined
    // by "*" make 4971 characters, so 64 formulas come to more than 318000, well over the bound of
    // 262144.
    std::string sum = "(1.000000";
    for (int i = 1; i < 50; ++i)
        sum += "+1.000000";
    sum += ")";
    std::string formula = sum;
    for (int i = 1; i < 11; ++i)
        formula += "*" + sum;
    // The bound has to cover a formula attribute as well as a trigger's condition. The $index$ in
    // front makes each repeated formula a different text.
    for (const char* element :
         {"<FORMULA_PARAM id='p$index$' formula='$index$+$f$'/>",
          "<ACTION_TRIGGER event_id='p' action_id='a' condition_formula='$index$+$f$'/>"})
    {
        SCOPED_TRACE(element);
        // The messages of the first round would otherwise satisfy or break the checks of the
        // second.
        log.entries.clear();
        EXPECT_FALSE(Load("<MODEL><VARIABLE id='f' value='" + formula +
                              "'/><PARAM id='p'/><REPEAT count='64'>" + element + "</REPEAT></MODEL>",
                          true));
        EXPECT_TRUE(log.Has(kError, "Line 1: formulas of more than 262144 bytes parsed; the parse stops."))
            << log.All();
        EXPECT_FALSE(log.Has(kInfo, "Parsing the model..."));
    }
}

// The variables are set before the factory is made. The factory's own version replaces the "1.0",
// while mine, which it does not use, survives. The ids contain variables too, so both passes must
// expand them alike, or the id recorded as persistent would not match the one being built.
TEST_F(SkinModelFactoryTest, TheFactoryVariablesAreSubstitutedInBothPasses)
{
    parser.SetVariable("_SKML_VERSION_", "1.0");
    parser.SetVariable("mine", "kept");
    MakeFactory(nullptr);
    ASSERT_TRUE(Load(R"(<MODEL>
      <STRING id="v$_SKML_VERSION_$" persistent="1" default="$_SKML_VERSION_$"/>
      <STRING id="max" persistent="1" default="$_PARAM_MAX_$"/>
      <STRING id="int" persistent="1" default="$_PARAM_MAX_INT_$"/>
      <STRING id="$mine$" persistent="1"/>
    </MODEL>)",
                     true))
        << log.All();
    ASSERT_NE(String("v2.7.4"), nullptr);
    EXPECT_STREQ(String("v2.7.4")->GetValue(), "2.7.4");
    const std::string max = String("max")->GetValue();
    // The largest double written out in full has 309 digits, then a point and six decimals: 309 +
    // 7 = 316.
    EXPECT_EQ(max.size(), 316u);
    EXPECT_EQ(max.substr(0, 6), "179769");
    EXPECT_EQ(max.substr(309), ".000000");
    // This is 2 to the power of 53; up to there a double can hold every whole number exactly.
    EXPECT_STREQ(String("int")->GetValue(), "9007199254740992");
    EXPECT_TRUE(Exists("kept"));
}

TEST_F(SkinModelFactoryTest, ModelRefreshTimesReachTheObjectsPutInBeforehand)
{
    CRefreshed gain;
    CRefreshed other;
    for (auto [name, object] : {std::pair<const char*, CRefreshed*>{"gain", &gain}, {"other", &other}})
    {
        auto* entry = new Runtime::CDynamicObject();
        // The false leaves ownership with the test, since gain and other are locals and must not
        // be deleted by the entry.
        entry->AddInterface(new Core::TOwnership<Core::IRefreshTime>(object, false), kRefreshTimeTypeId);
        model.GetObjectsDictionary()->Add(name, entry, true);
    }
    // The attribute that carries an object's name wins over the general one, so gain gets 20 and
    // other gets 100.
    ASSERT_TRUE(Load(R"(<MODEL refresh_time_ms="100" gain_refresh_time="20"/>)", true));
    EXPECT_EQ(gain.time, 20);
    EXPECT_EQ(other.time, 100);
    // A MODEL without these attributes leaves the times as they were and does not reset them.
    ASSERT_TRUE(Load(R"(<MODEL/>)", true));
    EXPECT_EQ(gain.time, 20);
    EXPECT_EQ(other.time, 100);
}

// As with capture_enabled on links, "0" switches an option off but "no" does not, so garbage
// collection stays on.
TEST_F(SkinModelFactoryTest, TheScriptOptionsComeFromTheModelElement)
{
    ASSERT_TRUE(Load(R"(<MODEL script_jit_enabled="0" script_gc_enabled="no"/>)", true));
    ASSERT_NE(model.GetScriptEngine(), nullptr);
    EXPECT_FALSE(engines.lastOptions.jitEnabled);
    EXPECT_TRUE(engines.lastOptions.garbageCollectionEnabled);
}

// A reference in REQUIRED_OBJECTS is enough to create alive, which starts at 1. Writing 0 disables
// the model at once, and the listener must hear of it once, not a second time from the model's own
// change of state.
TEST_F(SkinModelFactoryTest, AliveExistsOnlyWhenReferencedAndWritingZeroDisablesTheModel)
{
    ASSERT_TRUE(Load(R"(<MODEL><PARAM id="p" persistent="1"/></MODEL>)", true));
    EXPECT_FALSE(Exists("alive"));
    model.ClearAll();
    ASSERT_TRUE(Load(R"(<MODEL><REQUIRED_OBJECTS object_ids="alive"/></MODEL>)", true));
    DataModel::ICaptureParam* alive = Param("alive");
    ASSERT_NE(alive, nullptr);
    EXPECT_TRUE(model.IsEnabled());
    EXPECT_EQ(alive->GetValue(), 1.0);
    CCountingCommand changes;
    alive->GetValueChangedEvent().AddListener(&changes);
    alive->SetValue(0.0);
    EXPECT_FALSE(model.IsEnabled());
    EXPECT_EQ(changes.runs, 1);
    std::unique_ptr<char[]> text(alive->GetValueAsText());
    EXPECT_STREQ(text.get(), "asleep");
    alive->GetValueChangedEvent().RemoveAllOf(&changes);
}

TEST_F(SkinModelFactoryTest, TheGuiCaptureObjectsDriveAndReflectTheCapture)
{
    Core::CCapture capture;
    // Has to come before the load, because the gui objects are made only if a capture is known by
    // then.
    factory->SetGuiCapture(&capture);
    ASSERT_TRUE(Load(
        R"(<MODEL><REQUIRED_OBJECTS object_ids="gui.BeginCapture;gui.EndCapture;gui.capturing"/></MODEL>)",
        true));
    DataModel::Objects::IConstAction* begin =
        model.GetObjectsDictionary()->GetAction("gui.BeginCapture", false);
    DataModel::Objects::IConstAction* end = model.GetObjectsDictionary()->GetAction("gui.EndCapture", false);
    DataModel::IConstCaptureParam* capturing =
        model.GetObjectsDictionary()->GetConstParam("gui.capturing", false);
    ASSERT_NE(begin, nullptr);
    ASSERT_NE(end, nullptr);
    ASSERT_NE(capturing, nullptr);
    // The state can be read but not written from outside: the same id is found as a const
    // parameter and refused as a writable one.
    EXPECT_EQ(model.GetObjectsDictionary()->GetParam("gui.capturing", false), nullptr);
    EXPECT_STREQ(capturing->GetInfo().GetName(), "User Capture");
    CCountingCommand changes;
    capturing->GetValueChangedEvent().AddListener(&changes);
    begin->Execute();
    EXPECT_TRUE(capture.IsCaptured());
    EXPECT_EQ(capturing->GetValue(), 1.0);
    end->Execute();
    EXPECT_FALSE(capture.IsCaptured());
    EXPECT_EQ(capturing->GetValue(), 0.0);
    // One change for the begin and one for the end.
    EXPECT_EQ(changes.runs, 2);
    capturing->GetValueChangedEvent().RemoveAllOf(&changes);
    // The capture belongs to the user interface, which outlives the model.
    model.ClearAll();
}

// The required ids then remain without an object, but the load does not fail over them.
TEST_F(SkinModelFactoryTest, WithoutAGuiCaptureTheGuiObjectsAreNotMade)
{
    ASSERT_TRUE(
        Load(R"(<MODEL><REQUIRED_OBJECTS object_ids="gui.BeginCapture;gui.capturing"/></MODEL>)", true));
    EXPECT_FALSE(Exists("gui.BeginCapture"));
    EXPECT_FALSE(Exists("gui.capturing"));
}

// In the pre-parse an entry in EXPOSED_OBJECTS counts as a reference, so a is built and b is not.
// Without a pre-parse both are built, yet still only a is recorded for scripts.
TEST_F(SkinModelFactoryTest, ExposedObjectsAreRecordedForScriptsInBothLoads)
{
    for (const bool preParse : {true, false})
    {
        model.ClearAll();
        // Each round starts with a cleared model and a new factory, so the second cannot pass on
        // what the first recorded.
        MakeFactory(nullptr);
        ASSERT_TRUE(Load(R"(<MODEL><PARAM id="a"/><PARAM id="b"/><EXPOSED_OBJECTS object_ids="a"/></MODEL>)",
                         preParse));
        EXPECT_TRUE(model.GetExposedIds()->IsExposed("a"));
        EXPECT_FALSE(model.GetExposedIds()->IsExposed("b"));
        EXPECT_TRUE(Exists("a"));
        EXPECT_EQ(Exists("b"), !preParse);
    }
}
} // namespace
} // namespace Orvik::AppEngine::Testing
