/*
 * Tests the script engine through its wrapper: what is registered, how eval and exec behave, where
 * messages go, how long scripts live, and that system starts nothing. Most tests build a small
 * module or none, compile short scripts against it and compare the text or the log they leave.
 * Globals of a module keep their values from one script to the next, and several tests count runs
 * that way. Both suites run with native and with generic binding.
 */
#include "scripting/app/CASCommand.h"
#include "scripting/tests/ScriptTestSupport.h"
#include "testsupport/CScopedEnvironmentVariable.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::CScriptTest;
using Testing::EBinding;
using Testing::kError;
using Testing::kInfo;
using Testing::kWarning;

class ScriptEngine : public CScriptTest
{
};

TEST_P(ScriptEngine, EveryRegistrationSucceedsInItsOrder)
{
    EXPECT_EQ(log.All(), "") << "a failed registration reports an error";
    for (const char* type :
         {"string", "array<int>", "datetime", "file", "filesystem", "ref", "any", "dictionary",
          "dictionaryValue", "utf8::iterator", "StopWatch", "Thread", "bytecode"})
    {
        // An unknown type gives a negative error code, so any id from 0 up means the type is
        // registered.
        EXPECT_GE(engine.GetEngine()->GetTypeIdByDecl(type), 0) << type;
    }
    for (const char* function :
         {"void print(const string &in)", "bool exec(const string &in)",
          "bytecode@ compileEval(const string &in)", "void throw(const string &in)",
          "string getExceptionInfo()", "string join(const array<string> &in, const string &in)",
          "float sqrt(float)"})
    {
        // The full declaration has to match, so an overload with other parameters does not count.
        EXPECT_NE(engine.GetEngine()->GetGlobalFunctionByDecl(function), nullptr) << function;
    }
}

struct SEvaluation
{
    const char* code;
    const char* result;
};

class ScriptEvaluation : public CScriptTest
{
};

TEST_P(ScriptEvaluation, EvalAndExecForms)
{
    // One module serves all rows, and counter keeps what earlier rows added; a row that checks it
    // therefore takes the difference and not the total.
    ASSERT_TRUE(Build("int x = 7; int counter = 0; void bump() { counter++; }"));
    // An expression may end in one semicolon but not two: "x;;" gives null. The bytecode row
    // evaluates x * 2 twice and stores 1 in the second result; the first still holds 14, so each
    // eval makes an object of its own. A text that does not compile gives false from exec and null
    // from compile, hence "fn". Both forms of system answer -1, and the second empties the
    // captured string.
    const SEvaluation cases[] = {
        {R"(int64 v; eval("1+2").retrieve(v); return formatInt(v);)", "3"},
        {R"(int64 v; eval("1+2;").retrieve(v); return formatInt(v);)", "3"},
        {R"(int64 v; eval("x").retrieve(v); return formatInt(v);)", "7"},
        {R"(return eval("x;;") is null ? "null" : "value";)", "null"},
        {R"(int64 v; eval("return any(5);").retrieve(v); return formatInt(v);)", "5"},
        {R"(return eval("returnValue") is null ? "null" : "value";)", "null"},
        {R"(return eval(compile("bump();")) is null ? "null" : "value";)", "null"},
        {R"(bytecode@ b = compileEval("x * 2"); any@ a = eval(b); any@ c = eval(b); int64 u, v;
            a.retrieve(u); c.store(1); c.retrieve(v); return formatInt(u) + "," + formatInt(v) + "," + (a is c ? "same" : "apart");)",
         "14,1,apart"},
        {R"(int before = counter; exec("bump(); bump();"); return formatInt(counter - before);)", "2"},
        {R"(int local = 5; exec("bump();"); exec(compile("bump();")); return formatInt(local);)", "5"},
        {R"(string r = ""; r += exec("x +") ? "t" : "f"; r += compile("x +") is null ? "n" : "v"; return r;)",
         "fn"},
        {R"(return formatFloat(rand(5, 5), "", 0, 1);)", "5.0"},
        {R"(bool inside = true; for (int i = 0; i < 1000; i++) { double r = rand(); inside = inside && r >= 0 && r <= 1; }
            return inside ? "inside" : "outside";)",
         "inside"},
        {R"(string captured = "kept"; int a = system("exit 3"); int b = system("echo hi", captured); return formatInt(a) + formatInt(b) + "[" + captured + "]";)",
         "-1-1[]"},
    };
    for (const SEvaluation& evaluation : cases)
    {
        EXPECT_EQ(Evaluate(evaluation.code), evaluation.result) << evaluation.code << "\n" << log.All();
    }
}

TEST_P(ScriptEvaluation, NestedExecLeavesTheOuterScriptIntact)
{
    // The trace grows by one letter per level, a, b, c. The outer script's local then goes from 1
    // to 2 and is added last, which gives "abc2" only if both nested runs returned to the right
    // place with the local unharmed.
    ASSERT_TRUE(Build("string trace;"));
    EXPECT_EQ(
        Evaluate(
            R"(int a = 1; trace += "a"; exec("trace += \"b\"; exec(\"trace += \\\"c\\\";\");"); a += 1; trace += formatInt(a); return trace;)"),
        "abc2");
}

TEST_P(ScriptEngine, UseAPIRegistersKnownNamesOnce)
{
    // Asking again for an API already registered still answers true. Names are compared exactly,
    // so another case or a trailing space is refused, as are null and the empty name.
    const struct
    {
        const char* name;
        bool answer;
    } cases[] = {{"Ov::GUI", true},      {"Ov::GUI", true},        {"ov::gui", false}, {"OpenGL", true},
                 {"Ov::Graphics", true}, {"Ov::Graphics ", false}, {nullptr, false},   {"", false}};
    for (const auto& [name, answer] : cases)
    {
        EXPECT_EQ(engine.UseAPI(name), answer) << (name != nullptr ? name : "null");
    }
}

TEST_P(ScriptEngine, MessagesNameSectionRowAndColumn)
{
    EXPECT_TRUE(engine.AddScriptSection("skin.xml#1", "void f() {\n  int a = ;\n}", nullptr, 10));
    EXPECT_FALSE(engine.Build(nullptr));
    // The two counts are equal only if every error logged carries the "Error: " prefix.
    EXPECT_EQ(log.Count(kError, "Error: "), log.Count(kError)) << log.All();
    EXPECT_GE(log.Count(kError, " in skin.xml#1(12:"), 1) << log.All();
    log.Clear();
    // A division of two constants by zero is already refused by the compiler, so there is no
    // script to run.
    const std::unique_ptr<IASScript> script(
        engine.CompileFunction("int b = 1;\nb = 1 / 0;", nullptr, "widget", 5));
    EXPECT_EQ(script, nullptr);
    log.Clear();
    const std::unique_ptr<IASScript> thrower(
        engine.CompileFunction("\nthrow(\"boom\");", nullptr, "widget", 5));
    ASSERT_NE(thrower, nullptr) << log.All();
    EXPECT_FALSE(thrower->Run(nullptr));
    EXPECT_EQ(log.Count(kError, "Exception: boom in widget(7:"), 1) << log.All();
}

TEST_P(ScriptEngine, PrintGoesToTheCurrentLogEvenWhenEmpty)
{
    EXPECT_TRUE(Run("print(\"hello\"); print(\"\");"));
    EXPECT_EQ(log.Count(kInfo, "hello"), 1);
    // The empty text has to make an entry of its own, so there are two in all.
    EXPECT_EQ(log.Count(kInfo), 2);
}

TEST_P(ScriptEngine, ALogGivenForOneCallIsUsedOnlyDuringIt)
{
    Testing::CScriptLog callLog;
    const std::unique_ptr<IASScript> script(engine.CompileFunction("print(\"x\");", nullptr, nullptr, 0));
    ASSERT_NE(script, nullptr);
    // The first run writes to the log it is given; the second is given none and falls back to the
    // engine's, so each log gets one "x".
    EXPECT_TRUE(script->Run(&callLog));
    EXPECT_TRUE(script->Run(nullptr));
    EXPECT_EQ(callLog.Count(kInfo, "x"), 1);
    EXPECT_EQ(log.Count(kInfo, "x"), 1);
}

TEST_P(ScriptEngine, ScriptsOfAResetEngineRunNothing)
{
    ASSERT_TRUE(Build("int runs = 0;"));
    std::unique_ptr<IASScript> script(engine.CompileFunction("runs++;", nullptr, nullptr, 0));
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->Run(nullptr));
    engine.Reset();
    EXPECT_FALSE(script->Run(nullptr));
    // The same wrapper now holds a new engine, while the script still belongs to the one that
    // Reset ended.
    ASSERT_TRUE(engine.Init(&log, true, false));
    EXPECT_FALSE(script->Run(nullptr)) << "a new engine does not revive it";
    EXPECT_TRUE(engine.UseAPI("OpenGL"));
    EXPECT_EQ(Evaluate("return \"again\";"), "again");
    // Released by hand here, while the new engine is in use, to show that letting go of an old
    // script does not disturb the test.
    script.reset();
}

TEST_P(ScriptEngine, AScriptOutlivesItsEngineWrapper)
{
    // Declared outside the block, so the script is still there after the wrapper's destructor has
    // run.
    std::unique_ptr<IASScript> script;
    {
        CASEngine other;
        ASSERT_TRUE(other.Init(nullptr, true, false));
        script.reset(other.CompileFunction("int a = 1;", nullptr, nullptr, 0));
        ASSERT_NE(script, nullptr);
    }
    int result = 0;
    EXPECT_FALSE(script->Run(nullptr));
    EXPECT_FALSE(script->RunAndGetResult(&result, asTYPEID_INT32, nullptr));
}

TEST_P(ScriptEngine, ABytecodeKeptByTheModuleGoesWithTheEngine)
{
    // The module's global holds the bytecode, so it is still referenced when Reset takes the
    // engine down. Nothing is expected after that; the test passes if Reset returns.
    ASSERT_TRUE(Build("bytecode@ kept; void keep() { @kept = compile(\"int a = 1;\"); }"));
    EXPECT_TRUE(Run("keep(); exec(kept);"));
    engine.Reset();
}

TEST_P(ScriptEngine, RunAndGetResultChecksTheReturnType)
{
    const std::unique_ptr<IASScript> script(
        engine.CompileTypedFunction("return 41 + 1;", asTYPEID_INT32, nullptr));
    ASSERT_NE(script, nullptr);
    int result = 0;
    EXPECT_TRUE(script->RunAndGetResult(&result, asTYPEID_INT32, nullptr));
    EXPECT_EQ(result, 42);
    // Asking an int script for a double must fail without writing to the buffer, so the value is
    // compared with what it held before.
    double untouched = 1.5;
    EXPECT_FALSE(script->RunAndGetResult(&untouched, asTYPEID_DOUBLE, nullptr));
    EXPECT_EQ(untouched, 1.5);
}

TEST_P(ScriptEngine, CommandsRunTheirScriptAndOwnItWhenTold)
{
    ASSERT_TRUE(Build("int runs = 0;"));
    CASCommand command(nullptr, false, nullptr);
    // A command without a script may be executed and does nothing.
    command.Execute();
    // With true the command takes the script over, so the test never deletes the pointer, not even
    // when the next SetScript replaces it.
    command.SetScript(engine.CompileFunction("runs++;", nullptr, nullptr, 0), true);
    command.Execute();
    command.Execute();
    command.SetScript(engine.CompileFunction("runs += 10;", nullptr, nullptr, 0), true);
    command.Execute();
    // Two runs of the first script and one of the second make 2 + 10 = 12.
    EXPECT_EQ(Evaluate("return formatInt(runs);"), "12");
}

TEST_P(ScriptEngine, SystemWarnsOncePerEngine)
{
    EXPECT_TRUE(Run("system(\"a\"); string o; system(\"b\", o);"));
    // Both forms of system are called in one script and share a single warning.
    EXPECT_EQ(log.Count(kWarning, "system"), 1);
    ASSERT_TRUE(engine.Init(&log, true, false));
    EXPECT_TRUE(Run("system(\"c\");"));
    // The log was not cleared, so 2 is the first engine's warning plus one from the engine that
    // the second Init made.
    EXPECT_EQ(log.Count(kWarning, "system"), 2);
}

TEST_P(ScriptEngine, SystemStartsNoProgram)
{
    TestSupport::CTempFolder folder;
    const std::string record = folder.File("started");
    // Puts fake programs under the names of common shells and of the commands used below. Any of
    // them would add a line to the record when started, so a missing record file shows that none
    // was.
    for (const char* name : {"sh", "bash", "cmd.exe", "echo", "exit", "true"})
    {
        const std::string program = folder.File(name);
        std::ofstream(program) << "#!/bin/sh\necho \"$0 $*\" >> '" << record << "'\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    // The folder comes first in PATH, so the fakes are found before the system's own programs; the
    // old PATH stays behind it.
    const std::string path =
        folder.Path() + ":" + (std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
    const TestSupport::CScopedEnvironmentVariable scopedPath("PATH", path.c_str());
    EXPECT_EQ(
        Evaluate(
            R"(string captured = "x"; return formatInt(system("echo a")) + formatInt(system("true", captured)) + captured;)"),
        "-1-1");
    EXPECT_FALSE(std::filesystem::exists(record));
}

INSTANTIATE_TEST_SUITE_P(Bindings, ScriptEngine, ::testing::Values(EBinding::Native, EBinding::Generic),
                         Testing::BindingName);
INSTANTIATE_TEST_SUITE_P(Bindings, ScriptEvaluation, ::testing::Values(EBinding::Native, EBinding::Generic),
                         Testing::BindingName);
} // namespace
} // namespace Orvik::AngelScriptEngine
