#include "scripting/tests/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::CWatchdog;
using Testing::kError;

// References into objects and arrays that are destroyed while a script still
// names them: through a parameter whose target an outer array drops.
constexpr const char* kStaleScript = R"(
class Obj { int v = 7; void bump() { v++; } array<int> list; }
array<array<int>> groups;
array<array<string>> names;
array<Obj> objs;
void addTo(array<int> &list) { groups.resize(0); list.insertLast(3); }
void countOf(array<int> &list) { groups.resize(0); print("count " + list.length()); }
void addName(array<string> &list) { names.resize(0); list.insertLast("x"); }
void bumpObj(Obj &o) { objs.resize(0); o.bump(); }
void listObj(Obj &o) { objs.resize(0); o.list.insertLast(1); }
void sListObj() { objs.resize(4); listObj(objs[2]); print("survived"); }
void sAddTo() { groups.resize(4); addTo(groups[2]); print("survived"); }
void sCountOf() { groups.resize(4); countOf(groups[2]); print("survived"); }
void sAddName() { names.resize(4); addName(names[2]); print("survived"); }
void sBumpObj() { objs.resize(4); bumpObj(objs[2]); print("survived"); }
array<Obj@> hs;
void bumpH(Obj &o) { hs.resize(0); o.bump(); }
void sBumpH() { hs.resize(4); @hs[2] = Obj(); bumpH(hs[2]); print("survived"); }
)";

// A destructor at unload that reads and deletes a dictionary's keys, with
// template instances freed in the same emptying of the quarantine.
constexpr const char* kQuarantineAtUnload = R"(
funcdef void F0(); funcdef bool FB(int); funcdef int FI(int);
class C { int v; C@ h; array<C@> arr; dictionary d; dictionaryValue dv; any an; ref@ r; F0@ fn;
  C() {} C(int x) { v = x; }
  int opCmp(const C&in o) const { return v - o.v; }
  bool opEquals(const C&in o) const { return v == o.v; }
  void m() {  }
  ~C() { array<string>@ keys = gd.getKeys(); gd.delete(keys.length() > 0 ? keys[0] : ""); } }
class G { G@ self; C@ c; ~G() {  } }
array<C@> gA; array<int> gi = {3, 1, 2}; array<C> gv; dictionary gd; any ga; ref@ gr; C@ gc; string gs = "abc";
datetime gdt; int gn = 0;
void act() { if (gn++ < 3) { C c; c.m(); } if (gc !is null) gc.m(); }
void main() { act(); try { @gc = C(); } catch {} }
)";

struct SDeadRow
{
    const char* name;
    const char* script;
    // Run in turn, each as one run.
    std::vector<const char*> runs;
    // The exception logged, or null when the text is raised where no log
    // hears it (a destructor at unload).
    const char* exception;
};

const SDeadRow kDeadRows[] = {
    {"StaleArrayGrown", kStaleScript, {"sAddTo();"}, "Dead object access"},
    {"StaleArrayRead", kStaleScript, {"sCountOf();"}, "Dead object access"},
    {"StaleStringArray", kStaleScript, {"sAddName();"}, "Dead object access"},
    {"StaleObjectMethod", kStaleScript, {"sBumpObj();"}, "Dead object access"},
    {"StaleHandledObjectMethod", kStaleScript, {"sBumpH();"}, "Dead object access"},
    // The destroyed object's member handle is null.
    {"StaleObjectMember", kStaleScript, {"sListObj();"}, "Null pointer access"},
    {"ResizedFromAnElementAtUnloadInExec",
     "class C { ~C() { exec(\"gv.resize(3); C t;\"); } } array<C> gv; void main() { C dc; }",
     {"main();"},
     nullptr},
    {"ResizedFromAnElementAtUnloadInExecOnce",
     "class C { ~C() { exec(\"gv.resize(3);\"); } } array<C> gv; void main() { C dc; }",
     {"main();"},
     nullptr},
    {"ResizedFromAnElementAtUnload",
     "class C { ~C() { gv.resize(3); } } array<C> gv; void main() { C dc; }",
     {"main();"},
     nullptr},
    {"ResizedFromAnElementInARun",
     "class C { ~C() { if (ga !is null) ga.resize(3); } } array<C>@ ga = array<C>(1); void main() { @ga = "
     "null; }",
     {"main();"},
     "Dead object access"},
    {"GrownFromAnElementAtUnload",
     "class C { ~C() { gv.insertLast(C()); } } array<C> gv(1); void main() { }",
     {"main();"},
     nullptr},
    {"RefClearedFromItsObjectAtUnload",
     "class C { ~C() { @gr = null; } } ref gr; void main() { @gr = C(); }",
     {"main();"},
     nullptr},
    {"QuarantineEmptiedAtUnload", kQuarantineAtUnload, {"main();"}, nullptr},
};

class DeadObjects : public ::testing::TestWithParam<SDeadRow>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.Init(&log, true, false));
        engine.SetMessageLog(&log);
    }

    bool Run(const char* code)
    {
        const std::unique_ptr<IASScript> script(engine.CompileFunction(code, nullptr, "run", 1));
        return script != nullptr && script->Run(nullptr);
    }

    Testing::CScriptLog log;
    CASEngine engine;
};

// A call through a reference to an object or container that is destroyed, or
// being destroyed, raises a script exception instead of entering it: the run
// ends there (nothing after it runs), the engine unloads, and a new engine
// builds and runs.
TEST_P(DeadObjects, RaiseInsteadOfEnteringTheDeadObject)
{
    const SDeadRow& row = GetParam();
    const CWatchdog watchdog(row.name);
    ASSERT_TRUE(engine.AddScriptSection("dead", row.script, nullptr, 0) && engine.Build(nullptr))
        << log.All();
    for (const char* run : row.runs)
    {
        Run(run);
    }
    if (row.exception != nullptr)
    {
        EXPECT_EQ(log.Count(kError, row.exception), 1) << log.All();
    }
    EXPECT_EQ(log.Count(Testing::kInfo, "survived"), 0) << log.All();
    engine.Reset();
    Testing::ExpectANewEngineBuildsAndRuns(engine, log);
}

INSTANTIATE_TEST_SUITE_P(Rows, DeadObjects, ::testing::ValuesIn(kDeadRows),
                         [](const ::testing::TestParamInfo<SDeadRow>& info)
                         { return std::string(info.param.name); });
} // namespace
} // namespace Orvik::AngelScriptEngine
