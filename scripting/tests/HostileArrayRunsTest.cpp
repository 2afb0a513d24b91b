/*
 * Runs scripts that use up time, memory or stack, or that change a container while it is in use,
 * and checks that each ends with the error its row names, or with none. HostileArrayRuns builds
 * the script helpers under a 256 MiB heap limit, runs a row's setup and then its code, and has
 * RunHostileThenNextThenReset put the engine through the hostile run and what follows it.
 * ScriptArrays checks ordinary array use against fixed texts, and the array type's declarations
 * against those of the library's add-on, under both bindings.
 */
#include "scripting/guards/ScriptLimits.h"
#include "scripting/tests/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <scriptarray.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::CScriptTest;
using Testing::EBinding;
using Testing::kError;

// Num compares by v alone, and its tag tells apart objects that compare equal. Inserting an array
// into itself doubles it: doubled({3, 2, 1, 0}, 22) has 4 * 2^22 = 16,777,216 elements.
// doubledNums does the same with handles, so 16 rounds give 262,144 handles to just four objects.
// The functions resizing and dropping, and the operators of Dropper, change or release the array
// from inside a comparison; the destructors of Member and Clearer change the dictionary that is
// just letting go of them. changer swallows exceptions, so its thread goes on whatever the other
// one does.
constexpr const char* kArrayHelpers = R"(
class Num
{
    int v;
    int tag;
    Num() {}
    Num(int x, int t = 0) { v = x; tag = t; }
    int opCmp(const Num &in o) const { return v - o.v; }
    bool opEquals(const Num &in o) const { return v == o.v; }
}
class Plain { int v; }
array<int> sorted = {3, 1, 2};
array<int> big;
array<Num@>@ nums = array<Num@>();
array<Num@>@ others = array<Num@>();
array<datetime> dates;
string S(array<int>@ a) { string s; for (uint i = 0; i < a.length(); i++) s += a[i] + ","; return s; }
string D(array<double>@ a) { string s; for (uint i = 0; i < a.length(); i++) s += a[i] + ","; return s; }
string T(array<string>@ a) { string s; for (uint i = 0; i < a.length(); i++) s += a[i] + ","; return s; }
string N(array<Num@>@ a)
{
    string s;
    for (uint i = 0; i < a.length(); i++) s += (a[i] is null ? "null" : a[i].v + "/" + a[i].tag) + ",";
    return s;
}
string M(array<Num>@ a) { string s; for (uint i = 0; i < a.length(); i++) s += a[i].v + "/" + a[i].tag + ","; return s; }
bool byLength(const string &in a, const string &in b) { return a.length() < b.length(); }
bool greater(const int &in a, const int &in b) { return a > b; }
bool throws(const int &in a, const int &in b) { array<int> x; return x[5] > 0; }
bool numLess(const Num@ &in a, const Num@ &in b) { return a.v < b.v; }
bool slowLess(const int &in a, const int &in b) { for (int i = 0; i < 1000; i++) {} return a < b; }
bool resizing(const int &in a, const int &in b) { sorted.resize(0); return a < b; }
array<int> doubled(array<int> a, int times) { for (int i = 0; i < times; i++) a.insertAt(0, a); return a; }
array<Num@>@ doubledNums(int times)
{
    array<Num@> a = {Num(3), Num(2), Num(1), Num(0)};
    for (int i = 0; i < times; i++) a.insertAt(0, a);
    return a;
}
array<int>@ kept;
array<Dropper@>@ droppers;
class Dropper
{
    int v;
    Dropper(int x) { v = x; }
    int opCmp(const Dropper &in o) const { @droppers = null; return v - o.v; }
    bool opEquals(const Dropper &in o) const { @droppers = null; return v == o.v; }
}
bool dropping(const int &in a, const int &in b) { @kept = null; return a < b; }
dictionary gd;
class Member { string name; Member(const string &in n) { name = n; } ~Member() { gd.delete(name); } }
class Clearer { ~Clearer() { gd.deleteAll(); } }
void expectEmpty() { if (!gd.isEmpty()) throw("entries kept"); }
array<int> shared;
dictionary sharedEntries;
class Obj { Obj@ a; Obj@ b; }
Obj@ tree(int depth) { Obj o; if (depth > 0) { @o.a = tree(depth - 1); @o.b = tree(depth - 1); } return o; }
Obj one;
funcdef void Callback();
void callback() {}
array<array<int>> outer;
class Big { Big@ self; array<int> data; ~Big() { outer.resize(0); } }
void makeBigGarbage() { Big b; @b.self = b; b.data.resize(40000000); }
class Holder { string s; dictionaryValue v; }
Holder@ holder;
array<int>@ ints;
array<Obj@>@ handles;
dictionary values;
void clearValues(dictionaryValue &v) { values.deleteAll(); v = 5; }
void clearHeldValue(dictionaryValue &v) { values.deleteAll(); v = @Obj(); }
void dropHolder(string &s) { @holder = null; s = "012345678901234567890123456789012345678901234567890123456789"; }
void dropHolderValue(dictionaryValue &v) { @holder = null; v = @Obj(); }
void growInts(int &x) { ints.resize(20000); x = 12345; }
void growHandles(Obj@ &h) { handles.resize(20000); @h = Obj(); }
class Cut { dictionary d; int x = cutOff(this); dictionaryValue v = 0; }
int cutOff(Cut@ c) { c.d.set("self", @c); for (;;) {} return 0; }
void changer()
{
    for (int i = 0; i < 20000; i++)
    {
        try { shared.insertLast(i); if (shared.length() > 100) shared.resize(0); } catch {}
        try { sharedEntries.set("k" + (i % 100), i); if (i % 7 == 0) sharedEntries.deleteAll(); } catch {}
    }
}
)";

// The error of the rows that test the run-time limit; only they run under it.
constexpr const char* kArrayTimedOut = "ran longer than 250 ms";

// One script run with the error it must end in. The test recognises a time-out row by comparing
// the message pointer with kArrayTimedOut, so such a row has to use that constant; an equal
// literal of its own may have another address.
struct SArrayRun
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique within its table.
    const char* name;
    // Makes the arrays in a run of its own, within the test limits.
    const char* setup;
    // Runs second, on the globals the setup has left.
    const char* code;
    // What the run ends with: the time-out (its code never ends by itself,
    // however fast the machine), its exception, or null when it ends
    // normally without an error.
    const char* message;
};

// Several rows sit on an edge. In RemoveRangeWrapsPastTheEnd, 3 + 0xFFFFFFFD is 2^32 and wraps to
// 0, so a bounds check on that sum would pass wrongly; nothing may be removed. The 1,100,000
// handles to one object are only 8.8 MB of pointers but must still end in "Out of memory", so
// handles are bounded far more tightly than by their own bytes. Resizing an array from its own
// comparison raises "Array in use", while dropping its last handle there must end normally: the
// running sort has to keep the array alive.
const SArrayRun kArrayRuns[] = {
    {"SortAscOfAHugeArray", "big = doubled({3, 2, 1, 0}, 22);", "for (;;) big.sortAsc();", kArrayTimedOut},
    {"SortDescOfAHugeRange", "big = doubled({0, 1, 2, 3}, 22);",
     "for (;;) big.sortDesc(1, big.length() - 2);", kArrayTimedOut},
    {"SortAscOfScriptObjects", "@nums = doubledNums(16);", "for (;;) nums.sortAsc();", kArrayTimedOut},
    {"SortWithASlowLess", "big = doubled({3, 2, 1, 0}, 10);", "for (;;) big.sort(slowLess);", kArrayTimedOut},
    {"FindLoopOnAHugeArray", "big.resize(16000000);", "for (;;) big.find(-1);", kArrayTimedOut},
    {"FindAmongScriptObjects", "@nums = doubledNums(16);", "for (;;) nums.find(Num(-1));", kArrayTimedOut},
    {"EqualityOfScriptObjects", "@nums = doubledNums(15); @others = doubledNums(15);",
     "for (;;) { bool equal = nums == others; }", kArrayTimedOut},
    {"FindByRefLoop", "dates.resize(5000000);", "datetime d; for (;;) dates.findByRef(d);", kArrayTimedOut},
    {"LargeArraysMadeInALoop", "", "for (;;) { array<int> a(60000000); }", kArrayTimedOut},
    {"LargeFilledArraysMadeInALoop", "", "for (;;) { array<int> a(60000000, 7); }", kArrayTimedOut},
    {"LargeResizesInALoop", "", "for (;;) { big.resize(60000000); big.resize(0); }", kArrayTimedOut},
    {"ResizesWithinTheRoomTheArrayHolds", "",
     "for (int i = 0; i < 3; i++) { big.resize(40000000); big.resize(0); } if (big.length() != 0) throw(\"length\");",
     nullptr},
    {"ResizeToMoreObjectsThanTheHeapHolds", "", "array<Num> a; a.resize(30000000);",
     "Exception: Out of memory"},
    {"ArrayOfALongString", "", "string s; s.resize(16000000); array<string> a(100, s);",
     "Exception: Out of memory"},
    {"LessResizesTheArray", "", "sorted.sort(resizing);", "Exception: Array in use"},
    {"RemoveRangeWrapsPastTheEnd", "",
     "array<int> a = {1, 2, 3}; a.removeRange(3, 0xFFFFFFFD); if (a.length() != 3) throw(\"length\");",
     nullptr},
    {"RemoveRangeOfTheWholeUintRange", "",
     "array<int> a(1000); a.removeRange(1000, 0xFFFFFFFF - 999); for (uint i = 0; i < a.length(); i++) a[i] "
     "= 1; "
     "if (a.length() != 1000) throw(\"length\");",
     nullptr},
    {"LessDropsTheLastHandle", "@kept = array<int> = {3, 1, 2};", "kept.sort(dropping);", nullptr},
    {"OpCmpDropsTheLastHandle", "@droppers = array<Dropper@> = {Dropper(2), Dropper(1)};",
     "droppers.sortAsc();", nullptr},
    {"OpEqualsDropsTheLastHandle", "@droppers = array<Dropper@> = {Dropper(2), Dropper(1)};",
     "droppers.find(Dropper(1));", nullptr},
    {"DestructorRemovesItsOwnEntry", "", "gd.set(\"m\", @Member(\"m\")); gd.delete(\"m\"); expectEmpty();",
     nullptr},
    {"DestructorClearsDuringSet", "", "gd.set(\"c\", @Clearer()); gd.set(\"c\", 1); expectEmpty();", nullptr},
    {"DestructorClearsDuringDelete", "",
     "gd.set(\"c\", @Clearer()); gd.set(\"x\", 1); gd.delete(\"c\"); expectEmpty();", nullptr},
    {"DestructorClearsDuringIndexedSet", "", "gd.set(\"c\", @Clearer()); gd[\"c\"] = 2; expectEmpty();",
     nullptr},
    {"DestructorClearsDuringDeleteAll", "",
     "gd.set(\"c\", @Clearer()); gd.set(\"x\", 1); gd.deleteAll(); expectEmpty();", nullptr},
    {"ObjectsOfOneClass", "", "Obj@ t = tree(20);", "Out of memory"},
    {"HandlesToOneObject", "", "Obj o; array<Obj@> a(1100000, o);", "Exception: Out of memory"},
    {"HandlesToOneObjectInsertedOneByOne", "",
     "Obj o; array<Obj@> a; for (uint i = 0; i < 1100000; i++) { if (i % 100000 == 0) a.reserve(i + 100000); "
     "a.insertLast(o); }",
     "Exception: Out of memory"},
    {"ArraysOfArrays", "", "array<array<int>> a; a.resize(1100000);", "Exception: Out of memory"},
    {"HandlesToOneFunction", "", "array<Callback@> a(1100000, @callback);", "Exception: Out of memory"},
    {"ObjectsMadeByResize", "", "array<Obj> a; a.resize(2000000);", "Exception: Out of memory"},
    {"HandleMembersOfFewObjects", "", "array<Wide@> a; for (int i = 0; i < 1100; i++) a.insertLast(Wide());",
     "Out of memory"},
    {"HandlesInLocalsOfDeepCalls", "", "deep(one, 600);", "Exception: Stack overflow"},
    // Each text of 80,000 bytes (a comment makes most of them) and 8,000
    // tokens: the heap's bound comes before the run's tokens are compiled.
    {"CompiledCodeKept", "",
     "string s = \"/*\"; for (int i = 0; i < 8000; i++) s += \"          \"; s += \"*/\"; "
     "for (int i = 0; i < 2000; i++) s += \"callback(); \"; "
     "array<bytecode@> kept; for (int i = 0; i < 100; i++) kept.insertLast(compile(s));",
     "Exception: Out of memory"},
    {"DictionaryValuesOfOneObject", "",
     "Obj o; dictionary d; for (int i = 0; i < 1100000; i++) d.set(formatInt(i), @o);",
     "Exception: Out of memory"},
    {"ObjectsAndHandlesBelowTheBound", "",
     "Obj@ t = tree(14); array<Obj@> a(150000, t); array<array<int>> b(50000); dictionary d; "
     "for (int i = 0; i < 10000; i++) d.set(formatInt(i), @t); Callback@ f = @callback; array<Callback@> "
     "c(10000, @callback);",
     nullptr},
    // The growth passes the heap until the collector frees the garbage,
    // whose destructor drops the array being grown: it lives to the end.
    {"CollectionAtAdmissionDropsTheGrownArray", "outer.resize(1);",
     "makeBigGarbage(); outer[0].resize(30000000);", nullptr},
    // A function writes through a reference into what it has just freed;
    // the write is lost and nothing is freed twice. Each round allocates.
    {"ClearedDictionaryUnderAValueReference", "",
     "for (int i = 0; i < 1000; i++) { values.set(\"k\", i); clearValues(values[\"k\"]); array<int> a(64); }",
     nullptr},
    {"ClearedDictionaryUnderAValueHoldingAHandle", "",
     "for (int i = 0; i < 1000; i++) { values.set(\"k\", @Obj()); clearHeldValue(values[\"k\"]); "
     "array<int> a(64); }",
     nullptr},
    {"ReleasedObjectUnderAStringReference", "",
     "for (int i = 0; i < 1000; i++) { @holder = Holder(); holder.s = \"short\"; dropHolder(holder.s); "
     "array<int> a(64); }",
     nullptr},
    {"ReleasedObjectUnderAValueReference", "",
     "for (int i = 0; i < 1000; i++) { @holder = Holder(); dropHolderValue(holder.v); array<int> a(64); }",
     nullptr},
    {"GrownArrayUnderAnElementReference", "",
     "for (int i = 0; i < 1000; i++) { @ints = array<int>(1000); growInts(ints[500]); "
     "if (ints[500] != 0) throw(\"written\"); array<int> a(64); }",
     nullptr},
    {"GrownArrayUnderAHandleReference", "",
     "for (int i = 0; i < 1000; i++) { @handles = array<Obj@>(1000); growHandles(handles[500]); "
     "if (handles[500] !is null) throw(\"written\"); array<int> a(64); }",
     nullptr},
    // The run ends in a member's initialisation, before the value member
    // after it is made: the collector goes over the object in a cycle.
    {"RunEndedBeforeAValueMemberIsMade", "", "Cut c;", kArrayTimedOut},
    {"SplitIntoAHundredThousandParts", "",
     "string s; s.resize(100000); for (uint i = 0; i < s.length(); i++) s[i] = 44; "
     "if (s.split(\",\").length() != 100001) throw(\"parts\");",
     nullptr},
};

// A class of a thousand handle members, each holding the global "one", and
// a function that keeps two thousand handles to its object in local
// variables while it calls itself.
std::string WideHelpers()
{
    // Generated, because the rows need many handles from few objects. The 1,100 Wide objects of
    // one row hold 1,100,000 handles in their members, and deep(one, 600) would reach 601 nested
    // calls with 2,000 handles each, or 1,202,000, if the stack did not overflow first.
    std::string members;
    std::string locals;
    for (int i = 0; i < 2000; ++i)
    {
        // Members m0 to m999 share one declaration, "Obj@ m0 = one, m1 = one, ...", so each but
        // the first needs a comma before it.
        if (i < 1000)
        {
            members += (i == 0 ? "" : ", ") + std::string("m") + std::to_string(i) + " = one";
        }
        locals += "Obj@ h" + std::to_string(i) + " = o; ";
    }
    // Relies on Obj and the global "one" from kArrayHelpers, so both sections have to be in the
    // same build.
    return "class Wide { Obj@ " + members + "; }\n" + "void deep(Obj@ o, int depth) { " + locals +
           "if (depth > 0) deep(o, depth - 1); }";
}

class HostileArrayRuns : public ::testing::TestWithParam<SArrayRun>
{
protected:
    void SetUp() override
    {
        // The rows are sized against these 268,435,456 bytes. An array of 60,000,000 ints takes
        // 240,000,000, so it fits once but not twice and must be freed in each round of its loop.
        // In CollectionAtAdmissionDropsTheGrownArray, 160,000,000 bytes of garbage and 120,000,000
        // for the growth fit only after a collection. Changing the bound means working these rows
        // out again.
        limits.heapBytes = std::size_t(256) << 20;
        // Set before Init, so that creating the engine and building the helpers already happen
        // under this heap bound.
        SetScriptLimitsForTests(limits);
        ASSERT_TRUE(engine.Init(&log, true, false));
        engine.SetMessageLog(&log);
        // The text from WideHelpers is a temporary that lives to the end of the whole condition,
        // so it is still valid while Build runs.
        ASSERT_TRUE(engine.AddScriptSection("helpers", kArrayHelpers, nullptr, 0) &&
                    engine.AddScriptSection("wide", WideHelpers().c_str(), nullptr, 0) &&
                    engine.Build(nullptr))
            << log.All();
    }
    // The limits are global and would carry over to later tests. This runs before the members are
    // destroyed, so the engine goes away under the usual test limits.
    void TearDown() override { SetScriptLimitsForTests(Testing::TestLimits()); }

    SScriptLimits limits = Testing::TestLimits();
    Testing::CScriptLog log;
    // Declared after the log it is given, so it is destroyed first and the log outlives it.
    CASEngine engine;
};

TEST_P(HostileArrayRuns, EndWithTheirErrorAndTheNextScriptRuns)
{
    const SArrayRun& hostile = GetParam();
    // An empty setup compiles to a function that does nothing. The setup must succeed, or the
    // hostile code would run on arrays that were not made and could end in the wrong error.
    const std::unique_ptr<IASScript> setup(engine.CompileFunction(hostile.setup, nullptr, "setup", 1));
    ASSERT_TRUE(setup != nullptr && setup->Run(nullptr)) << log.All();
    const std::unique_ptr<IASScript> script(engine.CompileFunction(hostile.code, nullptr, "hostile", 1));
    ASSERT_NE(script, nullptr) << log.All();
    // Only time-out rows get the short limit; its 250 ms must match the number in kArrayTimedOut.
    // The others pass no limit of their own, so a slow machine does not turn an expected memory
    // error or a normal end into a time-out.
    Testing::RunHostileThenNextThenReset(
        engine, *script, hostile.name, log,
        hostile.message == kArrayTimedOut ? std::optional(std::chrono::milliseconds(250)) : std::nullopt);
    // A row without a message must log no error of any kind. For the others one matching error is
    // enough, and further ones do not fail the test.
    if (hostile.message == nullptr)
    {
        EXPECT_EQ(log.Count(kError), 0) << log.All();
    }
    else
    {
        EXPECT_GE(log.Count(kError, hostile.message), 1) << log.All();
    }
}

// The rows whose scripts start threads of their own.
const SArrayRun kThreadedArrayRuns[] = {
    {"TwoThreadsChangeSharedContainers", "",
     "Thread@ a = Thread::CreateThread(changer); Thread@ b = Thread::CreateThread(changer); a.run(); b.run(); "
     "if (a.wait() + b.wait() != 2) throw(\"not ended\");",
     nullptr},
};

// Names each test after its row, so a failure shows which script caused it.
const auto kArrayRunName = [](const ::testing::TestParamInfo<SArrayRun>& info) { return info.param.name; };
INSTANTIATE_TEST_SUITE_P(Rows, HostileArrayRuns, ::testing::ValuesIn(kArrayRuns), kArrayRunName);
// The separate prefix lets a test filter pick or leave out the rows with threads. Their script
// passes when the two wait() results add up to 2, whatever order the threads ran in.
INSTANTIATE_TEST_SUITE_P(ThreadedRows, HostileArrayRuns, ::testing::ValuesIn(kThreadedArrayRuns), kArrayRunName);

// Normal use: each code returns what the library's own array add-on returned.
struct SArrayUse
{
    const char* code;
    // The text the code returns, or "<failed>" for a code that does not end normally.
    const char* result;
};

// The sort ranges are a start and a count: sortAsc(1,4) on 5,3,9,1,7,2 orders only 3,9,1,7. With a
// count below two nothing happens, even at the end of the array, so sort(greater, 5, 1) on five
// elements changes nothing while sort(greater, 5, 2) fails; uint(-1) means up to the end. A
// comparison that throws leaves the array as it was, and the script goes on. In searches with two
// arguments the start comes first. find compares values, findByRef asks for the very same object,
// so an equal but new Num gives -1.
const SArrayUse kArrayUses[] = {
    {"array<int> a = {5,3,9,1,7,2}; a.sortAsc(1,4); return S(a);", "5,1,3,7,9,2,"},
    {"array<int> a = {5,3,9,1,7,2}; a.sortDesc(2,3); return S(a);", "5,3,9,7,1,2,"},
    {"array<int> a = {5,3,9,1,7,2}; a.sortDesc(); return S(a);", "9,7,5,3,2,1,"},
    {"array<int> a = {5,3,9,1,7,2}; a.sortAsc(); return S(a);", "1,2,3,5,7,9,"},
    {"array<int> a = {5,3,9,1,7,2}; a.sortAsc(3,10); return S(a);", "<failed>"},
    {"array<int> a = {5,3,9,1,7,2}; a.sortAsc(6,1); return S(a);", "5,3,9,1,7,2,"},
    {"array<int> a = {}; a.sortAsc(0, 1); return S(a);", ""},
    {"array<double> a = {0.5,-1,3,-0.25}; a.sortAsc(); return D(a);", "-1,-0.25,0.5,3,"},
    {"array<uint> a = {4000000000,3,1}; a.sortAsc(); return a[0] + \",\" + a[2];", "1,4000000000"},
    {"array<int8> a = {-5,3,-1}; a.sortDesc(); return a[0] + \",\" + a[2];", "3,-5"},
    {"array<bool> a = {true,false,true}; a.sortAsc(); return a[0] + \",\" + a.find(true);", "false,1"},
    {"array<string> a = {\"pear\",\"fig\",\"apple\",\"kiwi\"}; a.sortAsc(); return T(a);",
     "apple,fig,kiwi,pear,"},
    {"array<string> a = {\"pear\",\"fig\",\"apple\",\"kiwi\"}; a.sortDesc(1,3); return T(a);",
     "pear,kiwi,fig,apple,"},
    {"array<Num@> a = {Num(3,1), null, Num(1,2), Num(2,3)}; a.sortAsc(); return N(a);", "null,1/2,2/3,3/1,"},
    {"array<Num@> a = {Num(3,1), null, Num(1,2), Num(2,3)}; a.sortDesc(); return N(a);", "3/1,2/3,1/2,null,"},
    {"array<Num> a = {Num(3,1), Num(1,2), Num(2,3)}; a.sortDesc(); return M(a);", "3/1,2/3,1/2,"},
    {"array<Plain> a = {Plain(), Plain()}; a.sortAsc(); return \"sorted\";", "<failed>"},
    {"array<int> a = {5,3,9,3,7}; return a.find(3) + \" \" + a.find(2,3) + \" \" + a.find(4, 3) + \" \" + "
     "a.find(9, 5);",
     "1 3 -1 -1"},
    {"array<string> a = {\"x\",\"y\",\"x\"}; return a.find(\"x\") + \" \" + a.find(1,\"x\") + \" \" + "
     "a.find(\"z\");",
     "0 2 -1"},
    {"array<Num@> a = {Num(3), null, Num(1)}; return a.find(Num(1)) + \" \" + a.find(null) + \" \" + "
     "a.findByRef(a[2]) + \" \" + a.findByRef(Num(1)) + \" \" + a.findByRef(null);",
     "2 1 2 -1 1"},
    {"array<Num> a = {Num(3), Num(1)}; return a.find(Num(1)) + \" \" + a.findByRef(a[1]) + \" \" + "
     "a.findByRef(Num(1));",
     "1 1 -1"},
    {"array<int> a = {1,2,3}; return a.findByRef(a[1]) + \" \" + a.findByRef(2, a[1]);", "-1 -1"},
    {"array<Plain@> a = {Plain()}; return \"\" + a.find(Plain());", "<failed>"},
    {"array<string> a = {\"ccc\",\"a\",\"bb\",\"dd\",\"e\"}; a.sort(byLength); return T(a);",
     "a,e,bb,dd,ccc,"},
    {"array<int> a = {1,5,2,4,3}; a.sort(greater, 1, 3); return S(a);", "1,5,4,2,3,"},
    {"array<int> a = {1,5,2,4,3}; a.sort(greater, 2, uint(-1)); return S(a);", "1,5,4,3,2,"},
    {"array<int> a = {1,5,2,4,3}; a.sort(greater, 5, 1); return S(a);", "1,5,2,4,3,"},
    {"array<int> a = {1,5,2,4,3}; a.sort(greater, 5, 2); return S(a);", "<failed>"},
    {"array<int> a = {1,5,2,4,3}; a.sort(throws); return S(a);", "1,5,2,4,3,"},
    {"array<Num@> a = {Num(3), Num(1), Num(2)}; a.sort(numLess); return N(a);", "1/0,2/0,3/0,"},
    {"array<int> a = 5; return S(a);", "<failed>"},
    {"array<Num> a = {Num(1), Num(2)}; array<Num> b = {Num(1), Num(2)}; array<Num> c = {Num(1), Num(3)}; "
     "return (a == b) + \",\" + (a == c);",
     "true,false"},
    {"array<Num@> a = {Num(1), null}; array<Num@> b = {Num(1), null}; array<Num@> c = {null, Num(1)}; "
     "return (a == b) + \",\" + (a == c);",
     "true,false"},
    {"array<double> a = {1, 2}; array<double> b = {1, 2.5}; return (a == b) + \",\" + (a == a);",
     "false,true"},
    {"array<Plain@> a = {Plain()}; array<Plain@> b = {Plain()}; array<Plain@> c = a; "
     "return (a == b) + \",\" + (a == c);",
     "false,true"},
    {"array<int> a(3, 7); array<int> b = a; return S(b) + (a == b ? \"eq\" : \"ne\");", "7,7,7,eq"},
    {"array<int> a = {1,2}; a.insertAt(0, a); a.insertAt(1, 9); a.removeRange(0,1); a.reverse(); "
     "return S(a) + a.isEmpty();",
     "2,1,2,9,false"},
    {"array<int> a; a.resize(2000000000); return \"\" + a.length();", "<failed>"},
};

using ScriptArrays = CScriptTest;

TEST_P(ScriptArrays, BehaveAsTheAddOnsArrays)
{
    ASSERT_TRUE(Build(kArrayHelpers)) << log.All();
    // All rows share one engine and one build of the helpers, so a row should work on local arrays
    // and leave the helpers' globals alone, or later rows would depend on it.
    for (const SArrayUse& use : kArrayUses)
    {
        EXPECT_EQ(Evaluate(use.code), use.result) << use.code << "\n" << log.All();
    }
}

// The declarations of the array type, its behaviours and its funcdef.
std::vector<std::string> ArrayDeclarations(asIScriptEngine& engine)
{
    std::vector<std::string> declarations;
    // The engine must have a type named "array" registered, since the pointer is used unchecked.
    const asITypeInfo* type = engine.GetTypeInfoByName("array");
    // The flags go in as text too, so that one comparison of string lists covers everything.
    declarations.push_back(std::to_string(type->GetFlags()));
    for (asUINT i = 0; i < type->GetFactoryCount(); ++i)
    {
        // The three arguments ask for the object name, the namespace and the parameter names, so
        // even a renamed parameter counts as a difference. The lists keep the order of
        // registration, so that has to match as well.
        declarations.emplace_back(type->GetFactoryByIndex(i)->GetDeclaration(true, true, true));
    }
    for (asUINT i = 0; i < type->GetBehaviourCount(); ++i)
    {
        asEBehaviours behaviour{};
        const asIScriptFunction* function = type->GetBehaviourByIndex(i, &behaviour);
        // The behaviour's number is put in front, because the declaration alone does not tell
        // which behaviour the function is registered for.
        declarations.push_back(std::to_string(behaviour) + " " + function->GetDeclaration(true, true, true));
    }
    for (asUINT i = 0; i < type->GetMethodCount(); ++i)
    {
        declarations.emplace_back(type->GetMethodByIndex(i)->GetDeclaration(true, true, true));
    }
    for (asUINT i = 0; i < type->GetChildFuncdefCount(); ++i)
    {
        declarations.emplace_back(
            type->GetChildFuncdef(i)->GetFuncdefSignature()->GetDeclaration(true, true, true));
    }
    return declarations;
}

TEST_P(ScriptArrays, DeclareWhatTheAddOnDeclares)
{
    // A second engine holds the add-on's array, because one engine cannot have two types of that
    // name. The declarations are copied into strings, so this engine can be shut down before they
    // are compared.
    asIScriptEngine* addOn = asCreateScriptEngine();
    RegisterScriptArray(addOn, true);
    const std::vector<std::string> expected = ArrayDeclarations(*addOn);
    addOn->ShutDownAndRelease();
    EXPECT_EQ(ArrayDeclarations(*engine.GetEngine()), expected);
    // Passing true to the add-on above makes its array the default one behind "int[]". The
    // declarations do not show that, so it is checked here by comparing type ids.
    EXPECT_EQ(engine.GetEngine()->GetTypeIdByDecl("int[]"),
              engine.GetEngine()->GetTypeIdByDecl("array<int>"));
}

INSTANTIATE_TEST_SUITE_P(Bindings, ScriptArrays, ::testing::Values(EBinding::Native, EBinding::Generic),
                         Testing::BindingName);
} // namespace
} // namespace Orvik::AngelScriptEngine
