/*
 * Turns lists of object identifiers into a model dictionary, gives it to a fresh script engine and
 * checks what the scripts then see: global names, generated classes, member handles, warnings and
 * errors. Connect fills the dictionary through Add, then prepares, connects and builds in that
 * order, and the tests read the result back from the engine or run code on it. The log is shared
 * by these steps and by later evaluations, so message counts cover the whole test. Models that are
 * refused are tested too, with the engine still expected to run plain scripts.
 */
#include "scripting/app/CASAppScriptEngine.h"
#include "scripting/app/proxies/CASProxyBase.h"
#include "scripting/tests/ScriptTestSupport.h"

#include "datamodel/CDynamicObjectBuilder.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/runtime/CDynamicObject.h"
#include "skin/parser/skinmodel/CAppObjectsDictionary.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngineAngelScript::Testing
{
namespace
{
using AngelScriptEngine::Testing::CScriptLog;
using AngelScriptEngine::Testing::kWarning;

// A dictionary of parameters ("p:" ids), read-only parameters ("c:") and
// strings ("s:" ids) given to a
// fresh engine's PrepareModel and ConnectModel, then a build.
class ScriptModelDictionaryTest : public ::testing::Test
{
protected:
    // The first character picks the kind and the id starts at the third, so "p:list[0].x" adds
    // list[0].x. Anything but 'c' or 's' becomes a writable parameter. An entry needs at least two
    // characters, or substr throws.
    void Add(const std::string& entry)
    {
        const std::string id = entry.substr(2);
        if (entry[0] == 'c')
        {
            params.push_back(std::make_unique<DataModel::Objects::CCaptureParam>());
            // The interface named in the cast decides what scripts get: the same CCaptureParam
            // class shows up as Ov::ConstParam here and as Ov::Param when added through
            // ICaptureParam below.
            objects.Add(id.c_str(),
                        builder.CreateDynamicObject(
                            static_cast<const DataModel::IConstCaptureParam*>(params.back().get()), false),
                        true);
            return;
        }
        if (entry[0] == 's')
        {
            strings.push_back(std::make_unique<DataModel::Objects::CCaptureString>());
            objects.Add(id.c_str(),
                        builder.CreateDynamicObject(
                            static_cast<DataModel::ICaptureString*>(strings.back().get()), false),
                        true);
            return;
        }
        params.push_back(std::make_unique<DataModel::Objects::CCaptureParam>());
        params.back()->SetClip(false);
        objects.Add(
            id.c_str(),
            builder.CreateDynamicObject(static_cast<DataModel::ICaptureParam*>(params.back().get()), false),
            true);
    }

    // True only when both the preparation and the build succeed. Build is the left operand, so it
    // runs even after a refused preparation, which lets tests use Probe on an engine whose model
    // was turned down.
    bool Connect(const std::vector<std::string>& entries, const std::string& script = "int probe = 1;")
    {
        for (const std::string& entry : entries)
        {
            Add(entry);
        }
        EXPECT_TRUE(engine->Initialize({}));
        engine->AddScriptSection("model", script.c_str(), &log, 0);
        const bool prepared = engine->PrepareModel(objects, &log);
        // Connecting comes before Build so that the section, whose code may name model objects, is
        // compiled and its globals initialized with the model in place.
        engine->ConnectModel(objects, &log);
        return engine->Build(&log) && prepared;
    }

    // The declared type of a global variable, "" when there is none.
    std::string Global(const char* name) const
    {
        AngelScriptEngine::asIScriptEngine* script = engine->GetScriptEngine();
        const int index = script->GetGlobalPropertyIndexByName(name);
        int typeId = 0;
        // The negative index is tested first, so it never reaches the cast to unsigned.
        if (index < 0 ||
            script->GetGlobalPropertyByIndex(AngelScript::asUINT(index), nullptr, nullptr, &typeId) < 0)
        {
            return "";
        }
        // The flag asks for the namespace, hence "Ov::Param" and not "Param".
        return script->GetTypeDeclaration(typeId, true);
    }

    // The member declarations of a script type, joined by "; ".
    std::string Members(const std::string& type) const
    {
        // An unknown type gives null and ends as "", the same text as a type without properties,
        // so an empty result alone does not show that the type exists.
        const AngelScriptEngine::asITypeInfo* info =
            engine->GetScriptEngine()->GetTypeInfoByDecl(type.c_str());
        std::string text;
        for (AngelScript::asUINT i = 0; info != nullptr && i < info->GetPropertyCount(); ++i)
        {
            text += std::string(text.empty() ? "" : "; ") + info->GetPropertyDeclaration(i, true);
        }
        return text;
    }

    // With the default script, where probe is 1, the answer is "ok1". That shows the section was
    // built and the engine still evaluates code.
    std::string Probe()
    {
        char* text = nullptr;
        if (!engine->GetEngineWrapper().EvaluateToString("return \"ok\" + probe;", text, &log))
        {
            return "failed";
        }
        // The text comes in an array the caller must delete, so it is copied first.
        std::string result(text);
        delete[] text;
        return result;
    }

    CScriptLog log;
    DataModel::CDynamicObjectBuilder builder;
    // Declared before the dictionary and the engine because members are destroyed in reverse: the
    // engine goes first, then the dictionary, then the objects its entries point to. Holding them
    // by unique_ptr keeps their addresses fixed while the vector grows.
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> params;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureString>> strings;
    AppEngine::CAppObjectsDictionary objects;
    std::unique_ptr<CASAppScriptEngine> engine = std::make_unique<CASAppScriptEngine>();
};

struct SDeclarationCase
{
    std::vector<std::string> entries;
    const char* variable;
    const char* type;
    // Joined the way Members() joins them; empty for a type that lists no properties.
    const char* members;
};

TEST_F(ScriptModelDictionaryTest, DeclarationsOfTheScriptModel)
{
    // The knob case shows label listed before value although value was added first. "default" is a
    // script keyword, so that member is named defaultValue. The list with indices 0, 2 and 10
    // becomes a single global.
    const SDeclarationCase cases[] = {
        {{"p:gain"}, "gain", "Ov::Param", ""},
        {{"c:ro"}, "ro", "Ov::ConstParam", ""},
        {{"p:knob.value", "s:knob.label"},
         "knob",
         "Ov::_ObjectClass1",
         "Ov::String@const label; Ov::Param@const value"},
        {{"p:a.default"}, "a", "Ov::_ObjectClass1", "Ov::Param@const defaultValue"},
        {{"p:list[0].x", "p:list[2].x", "p:list[10].x"}, "list", "Ov::_ObjectClass2", ""},
    };
    for (const SDeclarationCase& c : cases)
    {
        objects.Clear();
        // A new engine restarts the numbering of generated classes, which is why both knob and a
        // expect _ObjectClass1.
        engine = std::make_unique<CASAppScriptEngine>();
        ASSERT_TRUE(Connect(c.entries)) << log.All();
        EXPECT_EQ(Global(c.variable), c.type) << c.variable;
        EXPECT_EQ(Members(c.type), c.members) << c.variable;
    }
}

TEST_F(ScriptModelDictionaryTest, GroupsWithTheSameMembersShareOneClass)
{
    // a and b both hold a parameter x and a string y, so they share the first class; the extra z
    // gives c a second one.
    ASSERT_TRUE(Connect({"p:a.x", "s:a.y", "p:b.x", "s:b.y", "p:c.x", "s:c.y", "p:c.z"},
                        "void f() { a.x = 1; b.y = \"B\"; c.z = 2; }"))
        << log.All();
    EXPECT_EQ(Global("a"), "Ov::_ObjectClass1");
    EXPECT_EQ(Global("b"), "Ov::_ObjectClass1");
    EXPECT_EQ(Global("c"), "Ov::_ObjectClass2");
}

TEST_F(ScriptModelDictionaryTest, MemberHandlesAreReadOnly)
{
    // Members are const handles: assigning a value through one compiles, as a.x = 1 does above,
    // but pointing it at another object does not.
    EXPECT_FALSE(Connect({"p:knob.value", "p:other"}, "void f() { @knob.value = other; }"));
    EXPECT_EQ(log.Count(AngelScriptEngine::Testing::kError, "Reference is read-only"), 1) << log.All();
}

// Names a skin may hold that are no script names: each object is left out
// with a warning, and the engine stays usable.
TEST_F(ScriptModelDictionaryTest, HostileIdentifiersAreLeftOutAndTheEngineStaysUsable)
{
    // The entries fail in different ways: characters no name may hold, the keyword class, indices
    // that are negative, hexadecimal or beyond 32 bits, misplaced brackets, empty path parts, and
    // names already in use such as string and print.
    const std::vector<std::string> hostile = {
        "p:a b",    "p:a-b", "p:3x",    "p:class",    "p:list[-1]", "p:list[99999999999]",
        "p:a[2]b",  "p:x.",  "p:.x",    "p:[0]",      "p:y[1",      "p:z.opAdd",
        "p:string", "p:Ov",  "p:print", "p:w.SaveTo", "p:v[]x",     "p:u[0x1]",
    };
    EXPECT_TRUE(Connect(hostile)) << log.All();
    EXPECT_EQ(log.Count(kWarning, "is left out of the script model"), int(hostile.size())) << log.All();
    EXPECT_EQ(Probe(), "ok1");
}

TEST_F(ScriptModelDictionaryTest, ASecondConnectionKillsTheProxiesScriptsStillHold)
{
    ASSERT_TRUE(Connect({"p:gain"}, "Ov::Param@ kept = gain; int probe = 1;")) << log.All();
    // The global kept still holds a proxy from the first connection when the same dictionary is
    // connected again.
    engine->ConnectModel(objects, &log);
    char* text = nullptr;
    ASSERT_TRUE(engine->GetEngineWrapper().EvaluateToString(
        "string r; try { kept = 1; r = \"none\"; } catch { r = getExceptionInfo(); } return r;", text, &log));
    EXPECT_STREQ(text, CASProxyBase::kDeadObject);
    delete[] text;
    // The refused write left the parameter at its initial value.
    EXPECT_EQ(params.back()->GetValue(), 0.0);
}

TEST_F(ScriptModelDictionaryTest, ReadOnlyParametersConvertButTakeNoWrites)
{
    EXPECT_FALSE(Connect({"c:ro", "p:rw"}, "void f() { rw = ro * 2; ro = 1; }"));
    EXPECT_GE(log.Count(AngelScriptEngine::Testing::kError, "ro"), 1) << log.All();
}

TEST_F(ScriptModelDictionaryTest, AModelNeedingTooManyClassesRunsWithoutScriptObjects)
{
    std::vector<std::string> distinct;
    // The bound is inclusive, giving one group more than the limit, and the differing member names
    // keep the groups from sharing a class.
    for (int i = 0; i <= int(CASAppScriptEngine::kMaxGeneratedClasses); ++i)
    {
        distinct.push_back("p:o" + std::to_string(i) + ".m" + std::to_string(i));
    }
    EXPECT_FALSE(Connect(distinct));
    EXPECT_EQ(log.Count(AngelScriptEngine::Testing::kError, "classes, more than 4096"), 1) << log.All();
    // Even o1, well below the limit, is missing: the model is refused as a whole, not cut short.
    EXPECT_EQ(Global("o1"), "");
    EXPECT_EQ(Probe(), "ok1");
}

TEST_F(ScriptModelDictionaryTest, AModelBeyondItsSizeRunsWithoutScriptObjects)
{
    std::vector<std::string> many;
    // Plain parameters need no generated class, so 70000 of them meet the size limit and not the
    // class limit.
    for (int i = 0; i < 70000; ++i)
    {
        many.push_back("p:o" + std::to_string(i));
    }
    EXPECT_FALSE(Connect(many));
    EXPECT_EQ(log.Count(AngelScriptEngine::Testing::kError, "more than 65536"), 1);
    EXPECT_EQ(Global("o1"), "");
    EXPECT_EQ(Probe(), "ok1");
}

// Callbacks run nested in the script whose write fires the event; a callback
// may detach itself or drop the last script handle to the event's proxy.
TEST_F(ScriptModelDictionaryTest, EventCallbacksMayDetachThemselvesAndDropTheirProxy)
{
    Add("p:gain");
    auto* entry = new Runtime::CDynamicObject(1);
    // Exposes the parameter's own event under the id "changed", so a script writing gain fires the
    // callbacks attached to it.
    entry->AddView(&params.back()->GetValueChangedEvent(), false,
                   Runtime::TTypeIdentity<Core::IEventProvider>::Id);
    objects.Add("changed", entry, true);
    ASSERT_TRUE(Connect({}, "int calls = 0; Ov::Event@ held;"
                            "void once() { calls += 1; changed -= once; }"
                            "void count() { calls += 10; }"
                            "void drop() { calls += 100; held -= drop; @held = null; }"))
        << log.All();
    const auto run = [this](const std::string& code)
    {
        char* text = nullptr;
        if (!engine->GetEngineWrapper().EvaluateToString((code + " return \"\" + calls;").c_str(), text,
                                                         &log))
        {
            return std::string("failed");
        }
        std::string result(text);
        delete[] text;
        return result;
    };
    // Attaching count twice and detaching it once leaves one attachment.
    EXPECT_EQ(run("changed += once; changed += count; changed += count; changed -= count;"), "0");
    // once adds 1 and count adds 10; once has then detached itself, so the next write adds only
    // 10, giving 21.
    EXPECT_EQ(run("gain = 1;"), "11");
    EXPECT_EQ(run("gain = 2;"), "21");
    EXPECT_EQ(run("changed -= count; gain = 3;"), "21");
    // drop adds 100 to 21, then detaches itself and clears the script's held handle while its
    // event is still firing.
    EXPECT_EQ(run("@held = changed; held += drop; gain = 4;"), "121") << log.All();
    EXPECT_EQ(run("gain = 5;"), "121");
    EXPECT_EQ(run("changed += count; calls = 0;"), "0");
    // A change made from C++ outside a script run leaves calls at 0, although count is attached.
    params.back()->SetValue(6.0);
    EXPECT_EQ(run(""), "0");
}
} // namespace
} // namespace Orvik::AppEngineAngelScript::Testing
