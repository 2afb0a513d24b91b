/*
 * Loads small models from XML with the application's script engine, drives their objects from
 * script code and compares the outcome with the model's own values read from C++. Run and Eval
 * compile and execute one piece of code at a time, while the model's values and script globals
 * persist between them, so many expectations build on the lines before. Raised turns a script
 * exception into text, which the tests of dead objects and wrong indices compare. Further tests
 * cover script threads that share the engine with parameter handlers, and collections whose
 * elements come and go.
 */
#include "scripting/tests/ScriptModelTestSupport.h"
#include "scripting/tests/ScriptTestSupport.h"

#include "datamodel/ICollection.h"
#include "datamodel/IObjectsGroup.h"
#include "datamodel/objects/GenericPropertyValueWrapper.h"
#include "math/CConstantFunction.h"
#include "scripting/app/proxies/CASProxyBase.h"
#include "scripting/app/proxies/FindInterface.h"
#include "scripting/app/proxies/ScriptProxyKind.h"

#include <cmath>

namespace Orvik::AppEngineAngelScript::Testing
{
namespace
{
// The tests count on these starting values: p is 0.25, c1 is 0.5 everywhere, c2 is 2 and f1 is 3.
// Group g reaches p and q under the aliases a and b, and each run of act adds 1 to q.
constexpr const char* kObjects = "<PARAM id='p' max='10' default='0.25' exposed='1'/>"
                                 "<PARAM id='q' max='10' exposed='1'/>"
                                 "<STRING id='s' exposed='1'/><STRING id='t' default='T' exposed='1'/>"
                                 "<CURVE id='c1' y_default='0.5' y_max='10' exposed='1'/>"
                                 "<CURVE id='c2' y_default='2' y_max='10' exposed='1'/>"
                                 "<SURFACE id='f1' z_default='3' z_max='10' exposed='1'/>"
                                 "<SURFACE id='f2' exposed='1'/>"
                                 "<GROUP id='g' object_ids='p;q' object_aliases='a;b' exposed='1'/>"
                                 "<GROUP id='h' object_ids='p' exposed='1'/>"
                                 "<ACTION id='act' type='Script' script='q += 1;' exposed='1'/>"
                                 "<PROPERTY id='pr' exposed='1'/><PROPERTY id='pr2' exposed='1'/>";

class ScriptProxiesTest : public ScriptModelTest
{
protected:
    // A fatal failure here keeps the test body from running, so the tests may take a loaded model
    // for granted.
    void SetUp() override { ASSERT_TRUE(LoadModel(kObjects)) << LogText(); }

    // The exception text a statement raises, or "none".
    std::string Raised(const std::string& statement)
    {
        // An exception jumps to the catch block before r becomes "none". The statement must bring
        // its own semicolon, and variables it declares stay local to the try block.
        return Eval("try { " + statement + " r = \"none\"; } catch { r = getExceptionInfo(); }");
    }
};

TEST_F(ScriptProxiesTest, KindsFollowTheFirstInterfaceTheObjectAnswers)
{
    const std::pair<const char*, int> cases[] = {
        {"p", kParamProxy},    {"s", kStringProxy}, {"c1", kCurveProxy},
        {"f1", kSurfaceProxy}, {"g", kGroupProxy},  {"act", kActionProxy},
    };
    for (const auto& [id, kind] : cases)
    {
        EXPECT_EQ(GetScriptProxyKind(model.GetObjectsDictionary()->Find(id)), kind) << id;
    }
    // No object at all counts as the general kind.
    EXPECT_EQ(GetScriptProxyKind(nullptr), kObjectProxy);
    EXPECT_STREQ(GetScriptProxyKindName(0), "Object");
    EXPECT_STREQ(GetScriptProxyKindName(16), "Object");
    EXPECT_STREQ(GetScriptProxyKindName(kConstParamProxy), "ConstParam");
    // Compiling and running this shows that a writable proxy converts implicitly to its read-only
    // type and to Ov::Object.
    EXPECT_TRUE(
        Run("Ov::ConstParam@ a = p; Ov::Object@ b = p; Ov::ConstString@ c = s; Ov::ConstCurve@ d = c1;"
            "Ov::ConstSurface@ e = f1; Ov::ConstGroup@ f = g; Ov::Object@ h = act;"))
        << LogText();
}

TEST_F(ScriptProxiesTest, HandlesCountOnTheSharedSetAndCastsGiveTheSameProxy)
{
    CASProxySet* set = Engine()->GetProxySet();
    // The handles a, b and c live only inside the evaluated code, so the count must return to this
    // value once it ends. A higher one would mean a reference was left behind.
    const int before = set->GetReferenceCount();
    EXPECT_EQ(Eval("Ov::Param@ a = p; Ov::ConstParam@ b = a; Ov::Object@ c = b;"
                   "r = (a is b && b is c) ? \"same\" : \"other\";"),
              "same");
    EXPECT_EQ(set->GetReferenceCount(), before);
}

struct SParamCase
{
    const char* statement;
    double expected;
};

TEST_F(ScriptProxiesTest, ParameterOperatorsWriteThroughSetValue)
{
    // The cases run in order on the same p, each starting from the value before it: 0.25 + 0.5 =
    // 0.75, then 1.75, and so on to 4 * 2 - 4 / 4 = 7. Reordering them or changing one shifts the
    // later results. The values stay below p's max of 10.
    const SParamCase cases[] = {
        {"p += 0.5;", 0.75},    {"p++;", 1.75},      {"p -= 1;", 0.75},           {"p *= 4;", 3.0},
        {"p /= 2;", 1.5},       {"p = true;", 1.0},  {"p = false;", 0.0},         {"p = 2; p--;", 1.0},
        {"q = 3; p = q;", 3.0}, {"p = p + 1;", 4.0}, {"p = p * 2 - p / 4;", 7.0},
    };
    for (const SParamCase& c : cases)
    {
        EXPECT_TRUE(Run(c.statement)) << c.statement << LogText();
        EXPECT_DOUBLE_EQ(Value("p"), c.expected) << c.statement;
    }
    // A result of "inf" and not "<failed>" means that dividing by zero raises no script exception
    // here. The expression only reads p, which stays at 7.
    EXPECT_EQ(Eval("double x = p / 0; r = \"\" + x;"), "inf");
    EXPECT_DOUBLE_EQ(Value("p"), 7.0);
}

TEST_F(ScriptProxiesTest, StringOperatorsConcatenateAndWrite)
{
    // The cases share s and build on one another: an unset string reads as "", then s becomes "x",
    // "T" and "TT". The sums s + t and t + "!" write only r, so neither changes s or t.
    const std::pair<const char*, const char*> cases[] = {
        {"r = s;", ""},           {"s += \"x\"; r = s;", "x"}, {"s = t; r = s;", "T"},
        {"s += t; r = s;", "TT"}, {"r = s + t;", "TTT"},       {"r = t + \"!\";", "T!"},
        {"s = \"\"; r = s;", ""},
    };
    for (const auto& [code, expected] : cases)
    {
        EXPECT_EQ(Eval(code), expected) << code;
    }
}

TEST_F(ScriptProxiesTest, CurvesAndSurfacesEvaluateAndCopy)
{
    EXPECT_EQ(Eval("r = \"\" + c1(0.5) + \" \" + f1(1, 2);"), "0.5 3");
    EXPECT_TRUE(Run("c2 = c1; f2 = f1;"));
    // Changing c1 after the copy tells a copy from a shared curve: c1 then gives 9 while c2 keeps
    // the 0.5 it took.
    model.GetObjectsDictionary()->GetCurve("c1", false)->SetValue(Math::CConstantFunction(9.0));
    EXPECT_EQ(Eval("r = \"\" + c1(0) + \" \" + c2(0) + \" \" + f2(0, 0);"), "9 0.5 3");
}

// A curve stored in a property travels through a dictionary whose metadata
// gives the reading context.
TEST_F(ScriptProxiesTest, PropertiesTakeCurvesAndTravelThroughDictionaries)
{
    // The metadata sits in d under its own key beside what pr saves, and pr2 loads from that same
    // dictionary.
    EXPECT_EQ(Eval("pr = c1; dictionary m; m[\"ApplicativeContext\"] = \"Preset\";"
                   "dictionary d; d[\"[@METADATA]\"] = m;"
                   "r = (pr.SaveTo(d) ? \"saved \" : \"not \") + (pr2.LoadFrom(d) ? \"loaded\" : \"not\");"),
              "saved loaded")
        << LogText();
    // Looks into the property from C++ and evaluates the stored function at 0. The result is -1
    // when the property holds something other than a function or holds none, a value neither curve
    // in this test has.
    const auto value = [this](const char* id)
    {
        const auto* wrapper =
            dynamic_cast<const DataModel::Objects::GenericPropertyValueWrapper<Math::IFunction>*>(
                &model.GetObjectsDictionary()->GetConstCustomProperty(id, false)->GetValue());
        return wrapper != nullptr && wrapper->GetFunction() != nullptr ? wrapper->GetFunction()->Evaluate(0)
                                                                       : -1.0;
    };
    EXPECT_DOUBLE_EQ(value("pr2"), 0.5);
    // The second assignment copies from one property to another, so pr2 must now give c2's
    // constant 2.
    EXPECT_TRUE(Run("pr = c2; pr2 = pr;"));
    EXPECT_DOUBLE_EQ(value("pr2"), 2.0);
}

TEST_F(ScriptProxiesTest, GroupsListLookUpCopyAndChangeTheirMembers)
{
    // The keys are the aliases, not the ids p and q, followed by their number.
    EXPECT_EQ(Eval("array<string>@ k = g.getKeys(); r = k[0] + k[1] + k.length();"), "ab2");
    EXPECT_TRUE(Run("Ov::Param@ x = cast<Ov::Param>(g[\"a\"]); x = 4;"));
    EXPECT_DOUBLE_EQ(Value("p"), 4.0);
    // An unknown key gives a null handle and raises no exception.
    EXPECT_EQ(Eval("ref@ none = g[\"zz\"]; r = none is null ? \"null\" : \"found\";"), "null");
    // Adding q with an empty alias works, while an empty id and an id the model does not have are
    // refused. Only one member is added, so the group goes from 2 to 3.
    EXPECT_EQ(Eval("r = (g.add(\"q\", \"\") ? \"t\" : \"f\") + (g.add(\"\", \"x\") ? \"t\" : \"f\") + "
                   "(g.add(\"nothing\", \"y\") ? \"t\" : \"f\") + g.getKeys().length();"),
              "tff3");
    // The member added without an alias is removed by its id, which brings the number back to 2.
    // Removing an absent key raises nothing.
    EXPECT_TRUE(Run("g.remove(\"q\"); g.remove(\"absent\");"));
    EXPECT_EQ(Eval("r = \"\" + g.getKeys().length();"), "2");
    EXPECT_EQ(Eval("dictionary d; r = g.SaveTo(d) ? \"saved\" : \"not\";"), "saved");
    // The dictionary holds p as 6, so loading it undoes the later p = 1.
    EXPECT_TRUE(Run("p = 6; dictionary d; g.SaveTo(d); p = 1; g.LoadFrom(d);"));
    EXPECT_DOUBLE_EQ(Value("p"), 6.0);
    EXPECT_TRUE(Run("h = g;"));
}

TEST_F(ScriptProxiesTest, ActionsRunWhenCalled)
{
    // act runs its own script from inside the calling run; two calls take q from 0 to 2.
    EXPECT_TRUE(Run("act(); act();")) << LogText();
    EXPECT_DOUBLE_EQ(Value("q"), 2.0);
}

TEST_F(ScriptProxiesTest, EveryUseOfAnUnloadedModelRaisesDeadObjectAccess)
{
    EXPECT_TRUE(Run("p = 1;"));
    const char* statements[] = {
        "p = 2;",
        "p += 1;",
        "double x = p;",
        "s = \"a\";",
        "string x = s;",
        "c2 = c1;",
        "double x = c1(1);",
        "double x = f1(1, 1);",
        "g.getKeys();",
        "g.remove(\"a\");",
        "act();",
        "dictionary d; g.SaveTo(d);",
    };
    // After this the statements still compile, since the names stay declared; it is their
    // execution that raises the exception.
    Engine()->Disconnect();
    for (const char* statement : statements)
    {
        EXPECT_EQ(Raised(statement), CASProxyBase::kDeadObject) << statement;
    }
    // p keeps the 1 written before the disconnection, so none of the refused writes got through.
    EXPECT_DOUBLE_EQ(Value("p"), 1.0);
    // A string without a value may give null, which is compared as empty.
    EXPECT_STREQ(String("s")->GetValue() != nullptr ? String("s")->GetValue() : "", "");
}

TEST_F(ScriptProxiesTest, AnObjectRemovedFromTheModelLeavesADeadProxy)
{
    ASSERT_TRUE(Run("q = 2;"));
    model.RemoveObject("q");
    EXPECT_EQ(Raised("q = 3;"), CASProxyBase::kDeadObject);
    // Only the proxy of the removed object dies; p still takes writes.
    EXPECT_EQ(Raised("p = 1;"), "none");
    EXPECT_DOUBLE_EQ(Value("p"), 1.0);
}

TEST_F(ScriptProxiesTest, AModelDestroyedWhileScriptsHoldProxiesLeavesThemDead)
{
    CASAppScriptEngine* engine = Engine();
    // One compiled function is run before and after the disconnection. The first run sets p to 3
    // and the second fails with a single logged error, leaving that 3 in place.
    const std::unique_ptr<AngelScriptEngine::IASScript> hold(
        engine->GetEngineWrapper().CompileFunction("Ov::Param@ kept = p; kept = 3;", &log, "t", 0));
    ASSERT_TRUE(hold->Run(&log));
    engine->Disconnect();
    EXPECT_FALSE(hold->Run(&log));
    EXPECT_EQ(Errors("Dead object access"), 1);
    EXPECT_DOUBLE_EQ(Value("p"), 3.0);
}

TEST_F(ScriptProxiesTest, AScriptThreadTouchingTheModelGetsAnExceptionAndChangesNothing)
{
    // The thread catches both refusals, the write and the lookup by id, joins their texts with "|"
    // and sends the result back. The owner receives the message before it waits for the thread to
    // end.
    EXPECT_EQ(Eval("Thread@ t = Thread::CreateThread(function() {"
                   "  string text = \"none\";"
                   "  try { p = 9; } catch { text = getExceptionInfo(); }"
                   "  try { ref@ h = getObjectById(\"p\"); } catch { text += \"|\" + getExceptionInfo(); }"
                   "  Thread::Send(any(text)); });"
                   "t.run(); any@ message = t.receiveForever(); t.wait();"
                   "if (message !is null) message.retrieve(r);"),
              std::string(CASProxyBase::kWrongThread) + "|" + CASProxyBase::kWrongThread)
        << LogText();
    EXPECT_DOUBLE_EQ(Value("p"), 0.25);
}

// The handler of a parameter runs a script action that changes an array a
// script thread reads while it writes the parameter (refused off the skin's
// thread): the thread and the owner's runs take turns under the engine's
// lock. Each side writes a fixed number of times.
TEST_F(ScriptModelTest, AThreadWritingAParameterTakesTurnsWithTheParametersHandler)
{
    const AngelScriptEngine::Testing::CWatchdog watchdog("a thread writing a parameter");
    ASSERT_TRUE(LoadModel("<PARAM id='p' max='1' exposed='1'/>"
                          "<ACTION id='handler' type='Script' script='handled++; history.insertLast(handled);'/>"
                          "<ACTION_TRIGGER event_id='p.value_changed' action_id='handler'/>"
                          "<SCRIPT script='int handled; int refused; uint seen; array&lt;int&gt; history;"
                          " Thread@ writer; void writes() { for (int i = 0; i &lt; 20000; i++)"
                          " { try { p = i % 2; } catch { refused++; } seen += history.length(); } }'/>"))
        << LogText();
    ASSERT_TRUE(Run("@writer = Thread::CreateThread(writes); writer.run();")) << LogText();
    constexpr int kWrites = 500;
    for (int i = 0; i < kWrites; ++i)
    {
        // The two values alternate so that every write changes p and fires the handler once.
        ASSERT_TRUE(Run(i % 2 == 0 ? "p = 0.25;" : "p = 0.75;")) << LogText();
    }
    // The parts are the result of wait, the thread's 20000 refused writes, and 500 handler runs
    // with 500 array entries. The handler count equals the owner's writes alone, so the refused
    // ones fired nothing.
    EXPECT_EQ(Eval("r = formatInt(writer.wait()) + \" \" + refused + \" \" + handled + \" \" + history.length();"),
              "1 20000 500 500")
        << LogText();
}

// A parameter's handler, run inside the run that changed the parameter,
// waits for a script thread: the wait lets the thread have the engine's
// lock. Under a watchdog's run-time limit, which a wait keeping the lock
// would reach.
TEST_F(ScriptModelTest, AHandlerNestedInARunWaitsForAThread)
{
    ASSERT_TRUE(LoadModel("<PARAM id='p' max='1' exposed='1'/>"
                          "<ACTION id='handler' type='Script' script='waited = worker.wait();'/>"
                          "<ACTION_TRIGGER event_id='p.value_changed' action_id='handler'/>"
                          "<SCRIPT script='int waited; Thread@ worker; void quick() { Thread::Send(any(1)); }'/>"))
        << LogText();
    AngelScriptEngine::SScriptLimits limits = AngelScriptEngine::Testing::TestLimits();
    // Should the nested wait block, the run ends in an error after ten seconds and the test fails
    // instead of hanging.
    limits.runTime = std::chrono::seconds(10);
    AngelScriptEngine::SetScriptLimitsForTests(limits);
    EXPECT_TRUE(Run("@worker = Thread::CreateThread(quick); worker.run(); p = 0.5;")) << LogText();
    // The limits are set globally, so they are put back for the code that follows. The check above
    // is an EXPECT, which lets this line run even when it fails.
    AngelScriptEngine::SetScriptLimitsForTests(AngelScriptEngine::Testing::TestLimits());
    EXPECT_EQ(Eval("r = formatInt(waited);"), "1") << LogText();
}

class ScriptCollectionsTest : public ScriptModelTest
{
protected:
    void SetUp() override
    {
        // Each element's parameter defaults to its index, so reading elements 0, 1 and 2 in turn
        // gives "012". The global kept lets a handle outlive the run that set it.
        ASSERT_TRUE(
            LoadModel("<COLLECTION id='list' count='3' exposed='1'>"
                      "<PARAM id='$item_id$.p' max='100' default='$item_index$' exposed='1'/></COLLECTION>"
                      "<SCRIPT script='Ov::Param@ kept;'/>"))
            << LogText();
        collection = FindInterface<DataModel::ICollection>(model.GetObjectsDictionary()->Find("list"));
        ASSERT_NE(collection, nullptr);
    }
    std::string Raised(const std::string& statement)
    {
        return Eval("try { " + statement + " r = \"none\"; } catch { r = getExceptionInfo(); }");
    }

    // Borrowed from the loaded model, and used to change the number of elements from C++ between
    // script runs.
    DataModel::ICollection* collection = nullptr;
};

TEST_F(ScriptCollectionsTest, ElementsAreIndexedAndRebuiltAfterAChangeAtIndexOne)
{
    EXPECT_EQ(Eval("r = \"\" + list[0].p + list[1].p + list[2].p;"), "012") << LogText();
    EXPECT_EQ(Raised("double x = list[3].p;"), "Index out of bounds");
    ASSERT_TRUE(Run("@kept = list[2].p;"));
    // Shrinking to one element removes indices 1 and 2, and with them the parameter that kept
    // still refers to.
    collection->SetCount(1);
    EXPECT_EQ(Raised("double x = list[1].p;"), "Index out of bounds");
    EXPECT_EQ(Raised("kept = 5;"), CASProxyBase::kDeadObject);
    EXPECT_EQ(Eval("r = \"\" + list[0].p;"), "0");
    // The elements made anew start from their defaults, so "012" comes back, and the index check
    // follows the new size.
    collection->SetCount(3);
    EXPECT_EQ(Eval("r = \"\" + list[0].p + list[1].p + list[2].p;"), "012");
    EXPECT_TRUE(Run("list[2].p = 7;"));
    EXPECT_DOUBLE_EQ(Value("list[2].p"), 7.0);
    EXPECT_EQ(Raised("double x = list[3].p;"), "Index out of bounds");
}

// A rebuild pairs members with the slots laid out at connection, by key:
// identifiers that appeared since get no script object and move nothing.
TEST_F(ScriptCollectionsTest, IdentifiersAddedSinceTheConnectionAreIgnoredByRebuilds)
{
    // Both identifiers point to the parameter of element 0. One falls inside the list and one at
    // the top level, where pairing by position would shift the members after them.
    ASSERT_TRUE(model.AddExposedObject("list[1].a", model.GetObjectsDictionary()->Find("list[0].p")));
    ASSERT_TRUE(model.AddExposedObject("late", model.GetObjectsDictionary()->Find("list[0].p")));
    collection->SetCount(1);
    collection->SetCount(3);
    EXPECT_EQ(Eval("r = \"\" + list[0].p + list[1].p + list[2].p;"), "012") << LogText();
    EXPECT_TRUE(Run("list[1].p = 50;"));
    EXPECT_DOUBLE_EQ(Value("list[1].p"), 50.0);
    // The write to element 1 must not land in element 0, whose parameter the added identifiers
    // share.
    EXPECT_DOUBLE_EQ(Value("list[0].p"), 0.0);
}

TEST_F(ScriptCollectionsTest, AnElementAddedAtRunTimeGetsItsScriptObjects)
{
    // Index 3 did not exist at connection, yet its parameter can be read with its default of 3.
    collection->SetCount(4);
    EXPECT_EQ(Eval("r = \"\" + list[3].p;"), "3");
}
} // namespace
} // namespace Orvik::AppEngineAngelScript::Testing
