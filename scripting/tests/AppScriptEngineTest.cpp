/*
 * Tests the app script engine through small skin models. The fixture tests load a model from XML
 * first, then run or evaluate script text against its engine and check parameter values, results
 * and logged errors. Two further groups need no model: the replacement of the word this in script
 * code, and the engine's options and default factory.
 */
#include "scripting/tests/ScriptModelTestSupport.h"

#include "foundation/core/ICommand.h"
#include "skin/parser/skinmodel/CAppObjectsDictionary.h"

namespace Orvik::AppEngineAngelScript::Testing
{
namespace
{
// The dotted ids make knob an object with the members value and label in script, while gain is a
// plain variable.
constexpr const char* kKnobModel = "<PARAM id='gain' max='10' exposed='1'/>"
                                   "<PARAM id='knob.value' max='10' exposed='1'/>"
                                   "<STRING id='knob.label' default='K' exposed='1'/>";

TEST_F(ScriptModelTest, SkinScriptsValueScriptsAndObjectClassesRunOnTheRealEngine)
{
    ASSERT_TRUE(
        LoadModel(std::string(kKnobModel) +
                  "<PARAM id='trigger' max='10' exposed='1' on_value_changed_script='gain = this + 6;'/>"
                  "<SCRIPT_OBJECT_CLASS object_id='knob' class_name='MyKnob'/>"
                  "<SCRIPT script='void setUp() { gain = 3; } "
                  "double twice(MyKnob@ k) { return k.value * 2; }'/>"))
        << LogText();
    ASSERT_NE(Engine(), nullptr);
    EXPECT_TRUE(Run("setUp();"));
    EXPECT_EQ(Value("gain"), 3.0);
    // The handle passed to twice reads the 4 just assigned and returns 8; a wrong result would
    // throw and make Run fail.
    EXPECT_TRUE(Run("knob.value = 4; if (twice(knob) != 8) throw(\"wrong\");"));
    // The change handler runs with this standing for trigger, so gain becomes 1 + 6 = 7 and
    // replaces the 3 from setUp.
    Param("trigger")->SetValue(1.0);
    EXPECT_EQ(Value("gain"), 7.0);
    EXPECT_EQ(Eval("r = knob.label + \"!\";"), "K!");
}

struct SGetObjectCase
{
    const char* id;
    // Part of the expected type name, or "null" when the lookup must find nothing.
    const char* expected;
};

TEST_F(ScriptModelTest, GetObjectByIdFindsVariablesAndHandleMembersOnly)
{
    ASSERT_TRUE(LoadModel(std::string(kKnobModel) +
                          "<COLLECTION id='list' count='2' exposed='1'><PARAM id='$item_id$.p' exposed='1'/>"
                          "</COLLECTION>"));
    // No SCRIPT_OBJECT_CLASS names a class for knob here, so its type name just has to contain
    // _ObjectClass. The indexed ids of the collection and a member asked of a plain variable give
    // null.
    const SGetObjectCase cases[] = {
        {"gain", "Param"},       {"knob", "_ObjectClass"}, {"knob.label", "String"},
        {"knob.value", "Param"}, {"absent", "null"},       {"", "null"},
        {"list[0]", "null"},     {"list[0].p", "null"},    {"knob.absent", "null"},
        {"gain.x", "null"},
    };
    for (const SGetObjectCase& c : cases)
    {
        // The script reports just null or not null; the type of a found object is checked below
        // through the C++ lookup.
        const std::string found =
            Eval(std::string("ref@ h = getObjectById(\"") + c.id + "\"); r = h is null ? \"null\" : \"x\";");
        if (std::string(c.expected) == "null")
        {
            EXPECT_EQ(found, "null") << c.id;
            continue;
        }
        AngelScript::CScriptHandle handle = Engine()->GetObjectById(c.id);
        ASSERT_NE(handle.GetType(), nullptr) << c.id;
        EXPECT_NE(std::string(handle.GetType()->GetName()).find(c.expected), std::string::npos) << c.id;
    }
}

TEST_F(ScriptModelTest, AFailedModuleBuildStaysFailed)
{
    // The unclosed parameter list breaks the module, so loading fails, yet the engine object must
    // still exist.
    ASSERT_FALSE(LoadModel("<SCRIPT script='int broken(' />"));
    CASAppScriptEngine* engine = Engine();
    ASSERT_NE(engine, nullptr);
    // This command is valid by itself, so the failures below come from the module. Building twice
    // shows that the first failed attempt does not clear the state.
    const std::unique_ptr<Core::ICommand> command(engine->CreateScriptCommand("int a = 1;", nullptr, "x", 0));
    EXPECT_FALSE(engine->Build(&log));
    EXPECT_FALSE(engine->Build(&log));
}

TEST_F(ScriptModelTest, BuildCompilesOnlyNewCommandsAndAFailingOneStaysSilent)
{
    ASSERT_TRUE(LoadModel(std::string(kKnobModel) + "<SCRIPT script='void bump() { gain += 1; }'/>"));
    CASAppScriptEngine* engine = Engine();
    const std::unique_ptr<Core::ICommand> good(engine->CreateScriptCommand("bump();", nullptr, "x", 0));
    // Calling an undeclared function makes Build return false, but the good command from the same
    // build must still run. Executing the bad one leaves gain at 1.
    const std::unique_ptr<Core::ICommand> bad(engine->CreateScriptCommand("nothing();", nullptr, "x", 0));
    EXPECT_FALSE(engine->Build(&log));
    good->Execute();
    bad->Execute();
    EXPECT_EQ(Value("gain"), 1.0);
    const std::unique_ptr<Core::ICommand> later(
        engine->CreateScriptCommand("this.value = 5;", "knob", "x", 0));
    // The bad command still exists, yet this build succeeds, since it covers just the command
    // added after the last one. The word this stands for knob in that command.
    EXPECT_TRUE(engine->Build(&log));
    later->Execute();
    EXPECT_EQ(Value("knob.value"), 5.0);
}

TEST(AppScriptEngineThis, OnlyTheWholeWordIsReplaced)
{
    // A neighbouring letter, digit or underscore makes this part of a longer name and keeps it as
    // it is. Quotes do not protect it: the word inside a string literal is replaced too.
    const std::pair<const char*, const char*> cases[] = {
        {"this.value = 1;", "knob.value = 1;"},
        {"thisValue = 1;", "thisValue = 1;"},
        {"a.this", "a.knob"},
        {"this", "knob"},
        {"_this this_ this1 (this)", "_this this_ this1 (knob)"},
        {"'this'", "'knob'"},
    };
    for (const auto& [code, expected] : cases)
    {
        EXPECT_EQ(CASAppScriptEngine::ReplaceThis(code, "knob"), expected) << code;
    }
    // With an empty object id there is nothing to put in, so the code stays unchanged.
    EXPECT_EQ(CASAppScriptEngine::ReplaceThis("this", ""), "this");
}

// Objects a and b both have a single Param called value, so they can share the class Pair. Object
// c has other instead and conflicts with that definition, and x;y cannot be a class name.
TEST_F(ScriptModelTest, ObjectClassesAndTheirConflicts)
{
    // The second class for a is refused, which fails the model build.
    EXPECT_FALSE(LoadModel("<PARAM id='a.value' exposed='1'/><PARAM id='b.value' exposed='1'/>"
                           "<PARAM id='c.other' exposed='1'/><PARAM id='d.value' exposed='1'/>"
                           "<SCRIPT_OBJECT_CLASS object_id='a' class_name='Pair'/>"
                           "<SCRIPT_OBJECT_CLASS object_id='a' class_name='Second'/>"
                           "<SCRIPT_OBJECT_CLASS object_id='b' class_name='Pair'/>"
                           "<SCRIPT_OBJECT_CLASS object_id='c' class_name='Pair'/>"
                           "<SCRIPT_OBJECT_CLASS object_id='d' class_name='x;y'/>"
                           "<SCRIPT script='Pair@ p1 = a; Pair@ p2 = b;'/>"))
        << LogText();
    EXPECT_EQ(Errors("c is incompatible with previous definition of Pair:\n"
                     "Object{Ov::Param other;}\nvs\nObject{Ov::Param value;}"),
              1);
    EXPECT_EQ(Errors("d: 'x;y' is no free script class name."), 1);
    // Refusing a class does not remove the object: c and d can still be used from script.
    EXPECT_TRUE(Run("d.value = 2; c.other = 3;"));
}

TEST_F(ScriptModelTest, DisconnectKillsTheProxiesAndAReconnectMakesNewOnes)
{
    // The global kept holds a handle taken before the disconnect, which outlives the connection to
    // the model.
    ASSERT_TRUE(LoadModel(std::string(kKnobModel) + "<SCRIPT script='Ov::Param@ kept = gain;'/>"));
    CASAppScriptEngine* engine = Engine();
    engine->Disconnect();
    EXPECT_EQ(Eval("try { kept = 1; r = \"no\"; } catch { r = getExceptionInfo(); }"), "Dead object access");
    EXPECT_EQ(Value("gain"), 0.0);
    AppEngine::CAppObjectsDictionary scratch;
    EXPECT_TRUE(engine->ConnectModel(*model.GetExposedObjectsDictionary(), &log));
    // Connecting again succeeds, but the name gain in the built script still raises. The probe
    // after it shows that code touching no proxy keeps working.
    EXPECT_EQ(Eval("try { gain = 1; r = \"no\"; } catch { r = getExceptionInfo(); }"), "Dead object access");
    EXPECT_EQ(Eval("r = \"probe\";"), "probe");
}

TEST(AppScriptEngineFactory, NullOptionsTurnOnBothAndTheFactoryIsTheDefault)
{
    CASAppScriptEngine engine;
    EXPECT_TRUE(engine.Initialize({}));
    EXPECT_EQ(engine.GetScriptEngine()->GetEngineProperty(AngelScriptEngine::asEP_AUTO_GARBAGE_COLLECT), 1U);
    // Initialize is called again on the same engine, so the property must follow the new options
    // rather than keep the earlier 1.
    AppEngine::CScriptEngineOptions off;
    off.garbageCollectionEnabled = false;
    EXPECT_TRUE(engine.Initialize(off));
    EXPECT_EQ(engine.GetScriptEngine()->GetEngineProperty(AngelScriptEngine::asEP_AUTO_GARBAGE_COLLECT), 0U);
    const std::unique_ptr<AppEngine::IAppScriptEngine> made(
        AppEngine::GetDefaultScriptEngineFactory()->CreateScriptEngine({}));
    EXPECT_NE(dynamic_cast<CASAppScriptEngine*>(made.get()), nullptr);
}
} // namespace
} // namespace Orvik::AppEngineAngelScript::Testing
