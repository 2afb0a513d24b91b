/*
 * Feeds an engine with scripts that loop, recurse, allocate or nest without bound and checks that
 * they end with the expected error, leave the engine usable and give their heap back. Two
 * parameterised suites share a pattern: set small limits, warm up the library, note the heap size,
 * run a table row inside a scope, probe the same engine with a harmless script, and compare the
 * heap once the scope has destroyed everything. The order matters, since limits must be in force
 * before the engines are made and the warm-up must come before the first heap reading. A last test
 * pins the default limits.
 */
#include "scripting/guards/ScriptLimits.h"
#include "scripting/guards/ScriptMemory.h"
#include "scripting/tests/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::CWatchdog;
using Testing::kError;

// The peak resident set size of the process in bytes.
std::size_t PeakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        // The prefix is six characters long, and stoull skips the blanks and stops at the unit.
        // "VmHWM: 20480 kB" gives 20480 * 1024 = 20971520 bytes.
        if (line.rfind("VmHWM:", 0) == 0)
        {
            return std::stoull(line.substr(6)) * 1024;
        }
    }
    return 0;
}

// The functions take no arguments, except depth, so a row can call them by name. depth(900) makes
// 901 nested calls and stays under the limit of 1000, while depth(2000) passes it. hugeArray asks
// for 4000000000 bytes at once. The string in appendBig is 16 MiB and acceptable by itself;
// keeping copies of it is what exhausts the memory. growDictionary reuses its keys through the
// modulo, so it holds at most 100000 entries.
constexpr const char* kRunaways = R"(
void whileTrue() { while (true) {} }
void forEver() { for (;;); }
void recurse() { recurse(); }
int depth(int n) { return n == 0 ? 0 : 1 + depth(n - 1); }
void recursion2000() { depth(2000); }
void recursion900() { depth(900); }
void hugeArray() { array<int> a(1000000000); }
void doubling() { string s = "x"; while (true) s += s; }
void appendBig() { string big; big.resize(16777216); array<string> kept; while (true) kept.insertLast(big); }
void growDictionary() { dictionary d; for (int i = 0; ; i++) d.set(formatInt(i % 100000), i); }
)";

struct SRunaway
{
    // Name of a function in kRunaways; it also becomes the name of the test.
    const char* function;
    // The error the run ends with; null for a run within the limits.
    const char* error;
    // Whether a nested exec of it stops its outer run too (the time and
    // depth limits count in the outer run; an exception ends only the exec).
    bool stopsOuter;
};

// The error texts stop before the parts that vary, such as the position in the script.
const SRunaway kCases[] = {
    {"whileTrue", "Error: Script stopped: it ran longer than 1000 ms in ", true},
    {"forEver", "Error: Script stopped: it ran longer than 1000 ms in ", true},
    {"recurse", "Error: Script stopped: its calls nested deeper than 1000 in runaways(", true},
    {"recursion2000", "Error: Script stopped: its calls nested deeper than 1000 in runaways(", true},
    {"recursion900", nullptr, false},
    {"hugeArray", "Exception: Out of memory", false},
    {"doubling", "Exception: String too long in runaways(", false},
    {"appendBig", "Exception: Out of memory in runaways(", false},
    // Its entries stay far below the heap limit: only the time ends it.
    {"growDictionary", "Error: Script stopped: it ran longer than 1000 ms in ", true},
};

// The library keeps a little per-thread data from the first engine on.
void WarmUpScriptLibrary()
{
    // This engine is gone when the function returns, but the library's per-thread data stays.
    // Calling this before the first heap reading keeps that data from looking like a leak in the
    // final comparison.
    CASEngine warmUp;
    warmUp.Init(nullptr, true, false);
}

// The parameter pairs a runaway with a flag telling whether it is called directly or through exec.
class ScriptLimits : public ::testing::TestWithParam<std::tuple<SRunaway, bool>>
{
protected:
    void SetUp() override
    {
        // Only the rows that end with the time-out run under a short limit.
        const SRunaway& runaway = std::get<0>(GetParam());
        // A timed row is recognised by the wording of its expected error, so a change to that
        // wording in kCases has to be made here too.
        const bool timed = runaway.error != nullptr &&
                           std::string(runaway.error).find("ran longer than") != std::string::npos;
        SScriptLimits limits = Testing::TestLimits();
        if (timed)
        {
            // Must agree with the "1000 ms" in the expected errors.
            limits.runTime = std::chrono::milliseconds(1000);
        }
        // 64 MiB of heap and 32 MiB of string bytes for a run, small enough for the growing
        // scripts to reach quickly.
        limits.heapBytes = std::size_t(64) << 20;
        limits.stringBytesPerRun = std::size_t(32) << 20;
        SetScriptLimitsForTests(limits);
        WarmUpScriptLibrary();
    }
    // The limits are set through a free function and not on an engine, so they would otherwise
    // carry over into the next test.
    void TearDown() override { SetScriptLimitsForTests(Testing::TestLimits()); }
};

TEST_P(ScriptLimits, ARunawayEndsWithItsErrorAndTheEngineStaysUsable)
{
    const auto& [runaway, nested] = GetParam();
    // Both readings are taken before the engine exists. The inner scope then destroys script,
    // engine and log, in that order, before the values are compared.
    const std::size_t heapAtStart = GetScriptHeapBytes();
    const std::size_t peakAtStart = PeakResidentBytes();
    {
        // Declared before the engine so that it is destroyed after it, as the engine is given its
        // address.
        Testing::CScriptLog log;
        CASEngine engine;
        ASSERT_TRUE(engine.Init(&log, true, false));
        engine.SetMessageLog(&log);
        ASSERT_TRUE(engine.AddScriptSection("runaways", kRunaways, nullptr, 0));
        ASSERT_TRUE(engine.Build(nullptr)) << log.All();
        const std::string call = std::string(runaway.function) + "();";
        // For whileTrue the nested form is exec("whileTrue();"); and the direct form is the call
        // alone.
        const std::string code = nested ? "exec(\"" + call + "\");" : call;
        const std::unique_ptr<IASScript> script(engine.CompileFunction(code.c_str(), nullptr, "limits", 1));
        ASSERT_NE(script, nullptr) << log.All();
        bool finished = false;
        {
            // Covers the run alone; the watchdog ends with this block, before the results are
            // examined.
            const CWatchdog watchdog(code);
            finished = script->Run(nullptr);
        }
        if (runaway.error == nullptr)
        {
            EXPECT_TRUE(finished);
            EXPECT_EQ(log.Count(kError), 0) << log.All();
        }
        else
        {
            // The outer run finishes just when the runaway was nested and its error ended the exec
            // alone. A nested hugeArray therefore gives true, a nested whileTrue false, and a
            // direct call of either false.
            EXPECT_EQ(finished, nested && !runaway.stopsOuter);
            // Together the two counts demand that the expected error appears once and that no
            // other error accompanies it.
            EXPECT_EQ(log.Count(kError, runaway.error), 1) << log.All();
            EXPECT_EQ(log.Count(kError), 1) << log.All();
        }
        char* probe = nullptr;
        // Runs on the same engine and allocates a string, so it would fail if the stopped run had
        // left the engine aborted or its memory used up.
        EXPECT_TRUE(engine.EvaluateToString(R"(string s; s.resize(1000); return "probe";)", probe, nullptr))
            << log.All();
        // The caller owns the text that EvaluateToString hands out as an array.
        delete[] probe;
    }
    EXPECT_EQ(GetScriptHeapBytes(), heapAtStart);
    // The kernel's resident counts are approximate, so the peak read later
    // may lie a few pages below the first reading.
    const std::size_t peak = PeakResidentBytes();
    // The values are unsigned, so a lower second reading is turned into 0 instead of wrapping
    // round to a huge number. The bound of 256 MiB is four times the heap limit, leaving room for
    // memory outside the script heap.
    EXPECT_LT(peak > peakAtStart ? peak - peakAtStart : 0, std::size_t(256) << 20);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<SRunaway, bool>>& info)
{
    // Test names may hold just letters, digits and underscores here, which the function names
    // meet: "whileTrue" and "whileTrueNested".
    return std::string(std::get<0>(info.param).function) + (std::get<1>(info.param) ? "Nested" : "");
}

// Nine runaways, direct and nested, make 18 tests.
INSTANTIATE_TEST_SUITE_P(Runaways, ScriptLimits,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()), CaseName);

// Text that nests n levels of the brackets opened and closed.
std::string Nested(int levels, const std::string& open, const std::string& inner, const std::string& close)
{
    // Nested(2, "(", "1", ")") gives "((1))". With an empty close it makes a chain: Nested(3, "-
    // ", "1", "") gives "- - - 1".
    std::string text;
    for (int i = 0; i < levels; ++i)
    {
        text += open;
    }
    text += inner;
    for (int i = 0; i < levels; ++i)
    {
        text += close;
    }
    return text;
}

// Hostile scripts: their module (a section, or files of which "0.as" is
// added), the run that follows the build and what it returns, and the error.
struct SHostile
{
    const char* name;
    // Used when files is empty; otherwise the section is not added.
    std::string module;
    // A pair {n, text} is written to "n.as".
    std::vector<std::pair<int, std::string>> files;
    bool builds;
    // Code returning a string, run after the build ("" for none). FILL
    // stands for the number of ints that fill the heap to 256 KiB under the
    // limit. "<failed>": the run fails.
    std::string run;
    // Text the run must return, compared when run isn't empty; null in the rows without a run.
    const char* result;
    // The error logged once, or null for none.
    const char* error;
};

// Helpers for rows that use up the heap, and a plain module for rows whose run brings its own
// code. anyAtTheCap reserves its 20000 handles before the filler, so in its loop the new any
// objects are what meets the limit. The two growth functions have no exit of their own. onThread
// returns the result of wait as text, which the rows expect to be "1" even when the thread ended
// on an exception.
const char* const kHeapScripts = R"(
void anyAtTheCap(int fill) { array<any@> kept(20000); array<int> filler(fill); for (uint i = 0; ; i++) @kept[i] = any(1); }
void arrayGrowth() { array<int> a(1); while (true) a.resize(a.length() * 2); }
void dictionaryGrowth() { dictionary d; for (int i = 0; ; i++) d.set(formatInt(i), "value"); }
void anySender() { for (int i = 0; i < 1024; i++) Thread::Send(any(1)); }
string onThread(ThreadFunction@ body) { Thread@ t = Thread::CreateThread(body); t.run(); return formatInt(t.wait()); }
)";

// A run handing an expression nested `levels` deep to one of the compiling
// functions and returning "refused" when it fails.
std::string NestedRun(const char* call, int levels, const char* before = "", const char* after = "")
{
    // The script assembles the deep text at run time, so its own source stays shallow and the
    // limit is met by the function named in call. With two levels, "int x = " before and ";"
    // after, s becomes "int x = ((1));".
    const std::string loop = "for (int i = 0; i < " + std::to_string(levels) + "; i++) ";
    return std::string("string s = \"") + before + "\"; " + loop + R"(s += "("; s += "1"; )" + loop +
           R"x(s += ")"; s += ")x" + after + "\"; return " + call + R"( ? "ran" : "refused";)";
}

std::vector<std::pair<int, std::string>> IncludeChain(int length)
{
    // File n includes file n + 1, so a length of 40 makes 0.as to 39.as, and the last names a
    // 40.as that isn't written. The depth limit of 16 must stop the chain long before that.
    std::vector<std::pair<int, std::string>> files;
    for (int n = 0; n < length; ++n)
    {
        files.emplace_back(n, "#include \"" + std::to_string(n + 1) + ".as\"\n");
    }
    return files;
}

// Ends before the column, which depends on the text put in front of the brackets: "int x = "
// shifts them by eight.
constexpr const char* kNestedLocal = "Error: Script text nests deeper than 256 levels in _LocalScript_(1:";
constexpr const char* kStatements = "Error: Script text nests statements deeper than 2000 levels in ";

// The text repeated count times.
std::string Repeated(int count, const std::string& text)
{
    std::string repeated;
    for (int i = 0; i < count; ++i)
    {
        repeated += text;
    }
    return repeated;
}

// int f(int x) returning x for 0 to branches - 1 through an else-if chain,
// each branch in a block when braced.
std::string ElseIfChain(int branches, bool braced)
{
    // Branch 0 is written here and the loop adds the others, so there are as many ifs as branches.
    // ElseIfChain(3, false) answers 0, 1 and 2 for those values and -1 for 3, which is why rows
    // also call f with the branch count itself.
    std::string text = "int f(int x)\n{\n    if (x == 0) return 0;\n";
    for (int i = 1; i < branches; ++i)
    {
        const std::string n = std::to_string(i);
        text += braced ? "    else if (x == " + n + ") { return " + n + "; }\n"
                       : "    else if (x == " + n + ") return " + n + ";\n";
    }
    return text + "    return -1;\n}\n";
}

// Items 0 to count - 1 of the form "<prefix>i = i", separated by commas.
std::string Numbered(int count, const std::string& prefix)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        // Numbered(3, "K") gives "K0 = 0, K1 = 1, K2 = 2".
        text += (i > 0 ? ", " : "") + prefix + std::to_string(i) + " = " + std::to_string(i);
    }
    return text;
}

// GoogleTest finds this overload through the namespace of SHostile and prints the name in place of
// the row's contents, some of which run to hundreds of thousands of characters.
void PrintTo(const SHostile& hostile, std::ostream* stream)
{
    *stream << hostile.name;
}

// The columns in the errors follow from the text. In SectionNesting5000 eight characters precede
// the brackets, so the 257th, the first too deep, is at 8 + 257 = 265. In UnaryChain5000 a level
// takes two characters: 8 + 256 * 2 + 1 = 521. In Templates64 the 17th "<" is at 17 * 6 = 102.
// Rows also sit right at a limit: 2000 chained ifs build and 2001 don't. WithinTheBounds and the
// 300-item lists guard against counting comparisons or commas as nesting.
const SHostile kHostile[] = {
    {"SectionNesting5000",
     "int x = " + Nested(5000, "(", "1", ")") + ";",
     {},
     false,
     "",
     nullptr,
     "Error: Script text nests deeper than 256 levels in hostile(1:265)"},
    {"UnaryChain5000",
     "int x = " + Nested(5000, "- ", "1", "") + ";",
     {},
     false,
     "",
     nullptr,
     "Error: Script text nests deeper than 256 levels in hostile(1:521)"},
    {"AssignmentChain20000",
     "int a; void f() { " + Nested(20000, "a = ", "1", "") + "; }",
     {},
     false,
     "",
     nullptr,
     "Error: Script text nests deeper than 256 levels in hostile(1:1045)"},
    {"ConditionChain5000",
     "int x = " + Nested(5000, "true ? 1 : ", "0", "") + ";",
     {},
     false,
     "",
     nullptr,
     "Error: Script text nests deeper than 256 levels in hostile(1:2819)"},
    {"Templates64",
     Nested(64, "array<", "int", ">") + " x;",
     {},
     false,
     "",
     nullptr,
     "Error: Script text nests templates deeper than 16 levels in hostile(1:102)"},
    // The script builder reads past the end of this text.
    {"UnpairedBrackets",
     R"(int ;[[[[[I { vsq[ """text";ys)",
     {},
     false,
     "",
     nullptr,
     "Error: Script text leaves a '[' open in hostile(1:18)"},
    {"ArrayOfIntsFilledWithAValue",
     kHeapScripts,
     {},
     true,
     R"(array<int> big(100000000, 0); return "";)",
     "<failed>",
     "Exception: Out of memory"},
    {"ArrayOfStringsFilledWithAValue",
     kHeapScripts,
     {},
     true,
     R"(array<string> big(10000000, "a"); return "";)",
     "<failed>",
     "Exception: Out of memory"},
    {"ArrayListAtTheCap",
     kHeapScripts,
     {},
     true,
     R"(array<int> filler(FILL); array<int> list = {)" + Nested(30000, "1, ", "1", "") + R"(}; return "";)",
     "<failed>",
     "Exception: Out of memory"},
    {"WithinTheBounds",
     "array<array<int>> grid = {{1, 2}, {3}}; int x = -(-1) + (grid[0][1] < 3 ? 1 : 0);\n"
     "bool less(int a, int b) { return a < b && b > a || !(a >= b); }",
     {},
     true,
     "return formatInt(x);",
     "2",
     nullptr},
    {"Exec10000",
     kHeapScripts,
     {},
     true,
     NestedRun("exec(s)", 10000, "int x = ", ";"),
     "refused",
     kNestedLocal},
    {"ExecBraces200000",
     kHeapScripts,
     {},
     true,
     R"(string s; for (int i = 0; i < 200000; i++) s += "{"; return exec(s) ? "ran" : "refused";)",
     "refused",
     "Error: Script text nests deeper than 256 levels in _LocalScript_(1:257)"},
    {"Eval10000", kHeapScripts, {}, true, NestedRun("eval(s) !is null", 10000), "refused", kNestedLocal},
    {"Compile10000",
     kHeapScripts,
     {},
     true,
     NestedRun("compile(s) !is null", 10000, "int x = ", ";"),
     "refused",
     kNestedLocal},
    {"CompileEval10000",
     kHeapScripts,
     {},
     true,
     NestedRun("compileEval(s) !is null", 10000),
     "refused",
     kNestedLocal},
    {"SelfInclude",
     "",
     {{0, "#include \"./0.as\"\nint one() { return 1; }\n"}},
     true,
     "return formatInt(one());",
     "1",
     nullptr},
    {"IncludeCycle",
     "",
     {{0, "#include \"1.as\"\nint one() { return two() - 1; }\n"},
      {1, "#include \"../files/./0.as\"\nint two() { return 2; }\n"}},
     true,
     "return formatInt(one());",
     "1",
     nullptr},
    {"IncludeChain40", "", IncludeChain(40), false, "", nullptr, "includes nest deeper than 16 files"},
    {"AnyAtTheCap",
     kHeapScripts,
     {},
     true,
     R"(anyAtTheCap(FILL); return "";)",
     "<failed>",
     "Exception: Out of memory"},
    {"ArrayGrowth",
     kHeapScripts,
     {},
     true,
     R"(arrayGrowth(); return "";)",
     "<failed>",
     "Exception: Out of memory"},
    {"DictionaryGrowth",
     kHeapScripts,
     {},
     true,
     R"(dictionaryGrowth(); return "";)",
     "<failed>",
     "Exception: Out of memory"},
    {"IfChain20000",
     "void f() { int x = 0; " + Repeated(20000, "if (x == 0) ") + "x = 1; }",
     {},
     false,
     "",
     nullptr,
     kStatements},
    {"ElseIfChain30000", ElseIfChain(30000, false), {}, false, "", nullptr, kStatements},
    {"WhileChain20000",
     "void f() { int x = 0; " + Repeated(20000, "while (x == 1) ") + "x = 1; }",
     {},
     false,
     "",
     nullptr,
     kStatements},
    {"ForChain20000",
     "void f() { " + Repeated(20000, "for (;;) ") + "break; }",
     {},
     false,
     "",
     nullptr,
     kStatements},
    {"DoChain20000",
     "void f() { " + Repeated(20000, "do ") + "break;" + Repeated(20000, " while (false);") + " }",
     {},
     false,
     "",
     nullptr,
     kStatements},
    {"ExecIfChain20000",
     kHeapScripts,
     {},
     true,
     R"(string s = "int x = 0; "; for (int i = 0; i < 20000; i++) s += "if (x == 0) "; s += "x = 1;"; )"
     R"(return exec(s) ? "ran" : "refused";)",
     "refused",
     "Error: Script text nests statements deeper than 2000 levels in _LocalScript_("},
    {"ElseIfChain1000",
     ElseIfChain(1000, true),
     {},
     true,
     "return formatInt(f(999)) + formatInt(f(1000));",
     "999-1",
     nullptr},
    {"UnbracedElseIfChain1000",
     ElseIfChain(1000, false),
     {},
     true,
     "return formatInt(f(998));",
     "998",
     nullptr},
    // An unbraced chain nests once per else, as a braced one does.
    {"UnbracedElseIfChain1500",
     ElseIfChain(1500, false),
     {},
     true,
     "return formatInt(f(1499)) + formatInt(f(1500));",
     "1499-1",
     nullptr},
    {"UnbracedElseIfChain2001", ElseIfChain(2001, false), {}, false, "", nullptr, kStatements},
    {"ElseIfChain2001", ElseIfChain(2001, true), {}, false, "", nullptr, kStatements},
    {"ElseIfChain2000", ElseIfChain(2000, true), {}, true, "return formatInt(f(1999));", "1999", nullptr},
    {"EnumOf300Values",
     "enum Key { " + Numbered(300, "K") + " }",
     {},
     true,
     "return formatInt(K299);",
     "299",
     nullptr},
    {"DeclarationOf300Variables",
     "int " + Numbered(300, "v") + ";",
     {},
     true,
     "return formatInt(v299);",
     "299",
     nullptr},
    {"AnyMessagesOnAThread", kHeapScripts, {}, true, "return onThread(anySender);", "1", nullptr},
    {"ArrayGrowthOnAThread", kHeapScripts, {}, true, "return onThread(arrayGrowth);", "1",
     "The script thread 'void arrayGrowth()' ended on an exception: Out of memory"},
};

class HostileScripts : public ::testing::TestWithParam<SHostile>
{
protected:
    void SetUp() override
    {
        SScriptLimits limits = Testing::TestLimits();
        // 16 MiB, so that the filling scripts get to the limit fast.
        limits.heapBytes = std::size_t(16) << 20;
        SetScriptLimitsForTests(limits);
        WarmUpScriptLibrary();
        // The process id keeps test processes running at the same time out of each other's files.
        // The subfolder must be called "files", because IncludeCycle reaches 0.as through
        // "../files/./0.as".
        m_folder = std::filesystem::temp_directory_path() / ("hostile-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder / "files");
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_folder);
        SetScriptLimitsForTests(Testing::TestLimits());
    }

    std::filesystem::path m_folder;
};

TEST_P(HostileScripts, AreRefusedAndTheEngineStaysUsable)
{
    const SHostile& hostile = GetParam();
    const std::size_t heapAtStart = GetScriptHeapBytes();
    {
        Testing::CScriptLog log;
        CASEngine engine;
        ASSERT_TRUE(engine.Init(&log, true, false));
        engine.SetMessageLog(&log);
        // Lives to the end of the scope and so covers adding and building too, as many rows must
        // already be refused there.
        const CWatchdog watchdog(hostile.name);
        bool added = false;
        if (!hostile.files.empty())
        {
            for (const auto& [n, text] : hostile.files)
            {
                std::ofstream(m_folder / "files" / (std::to_string(n) + ".as")) << text;
            }
            System::CAllowedFolders folders;
            folders.AddReadFolder(m_folder.c_str());
            engine.SetAllowedFolders(folders);
            // Only 0.as is added; the other files come in through its includes. The folder has to
            // be admitted first, or 0.as itself would be refused.
            added = engine.AddScriptFile((m_folder / "files" / "0.as").c_str(), nullptr);
        }
        else
        {
            added = engine.AddScriptSection("hostile", hostile.module.c_str(), nullptr, 0);
        }
        // The limits may act while adding or while building, and either counts as a refusal.
        EXPECT_EQ(added && engine.Build(nullptr), hostile.builds) << log.All();
        if (!hostile.run.empty())
        {
            std::string code = hostile.run;
            const std::size_t fill = code.find("FILL");
            if (fill != std::string::npos)
            {
                // Measured after the build, so the module's own memory is already taken off. With
                // 15 MiB of room, (15728640 - 262144) / 4 = 3866624 four-byte ints leave 256 KiB
                // free.
                const std::size_t room = GetScriptLimits().heapBytes - engine.GetHeapBytes();
                code.replace(fill, 4, std::to_string((room - (256 << 10)) / 4));
            }
            char* text = nullptr;
            const bool finished = engine.EvaluateToString(code.c_str(), text, nullptr);
            // The text is read just when the run finished. A failed run is mapped to "<failed>",
            // the marker used in the table.
            EXPECT_EQ(finished ? std::string(text) : "<failed>", hostile.result) << log.All();
            delete[] text;
        }
        if (hostile.error != nullptr)
        {
            // Counts the expected message alone; the rows without an error demand that no error at
            // all was logged.
            EXPECT_EQ(log.Count(kError, hostile.error), 1) << log.All();
        }
        else
        {
            EXPECT_EQ(log.Count(kError), 0) << log.All();
        }
        char* probe = nullptr;
        // Allocates an array and an any object, the kinds of value that several rows exhaust the
        // heap with, on the same engine.
        EXPECT_TRUE(
            engine.EvaluateToString(R"(array<int> a(1000); any x(1); return "probe";)", probe, nullptr))
            << log.All();
        delete[] probe;
        engine.Reset();
    }
    // Holds for refused and accepted rows alike: whatever the engine, its threads and its messages
    // took from the script heap must be back by now.
    EXPECT_EQ(GetScriptHeapBytes(), heapAtStart);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileScripts, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<SHostile>& info) { return info.param.name; });

TEST(ScriptLimitsDefaults, AreTheDocumentedConstants)
{
    // A default-constructed object, not GetScriptLimits(), whose values the fixtures replace. The
    // shifts by 20 count in MiB: 512 << 20 is 536870912 bytes.
    const SScriptLimits limits;
    EXPECT_EQ(limits.runTime, std::chrono::milliseconds(2000));
    EXPECT_EQ(limits.callDepth, 1000U);
    EXPECT_EQ(limits.heapBytes, std::size_t(512) << 20);
    EXPECT_EQ(limits.stringLength, std::size_t(16) << 20);
    EXPECT_EQ(limits.stringBytesPerRun, std::size_t(512) << 20);
    EXPECT_EQ(limits.nestingDepth, 256U);
    EXPECT_EQ(limits.templateDepth, 16U);
    EXPECT_EQ(limits.templateDepth, 16U);
    EXPECT_EQ(limits.includeDepth, 16U);
    EXPECT_EQ(limits.includedFiles, 256U);
    EXPECT_EQ(limits.includedBytes, std::size_t(16) << 20);
}
} // namespace
} // namespace Orvik::AngelScriptEngine
