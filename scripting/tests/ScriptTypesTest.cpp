/*
 * Runs short AngelScript function bodies through the script engine and compares the text they
 * return with fixed strings, covering the string functions, the UTF-8 iterator and the stop watch.
 * The string and iterator tests walk tables whose rows stand alone. The stop watch test is one
 * ordered sequence on a script global, timed by a hand-driven clock. Each suite is instantiated
 * for native and for generic binding, so one expectation holds for both ways of calling into C++.
 */
#include "scripting/addons/StopWatchScriptAPI.h"
#include "scripting/tests/ScriptTestSupport.h"
#include "testsupport/CManualClock.h"

#include <gtest/gtest.h>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::EBinding;

// One table row: the body of a script function that must return a string, and the exact text
// expected from it.
struct SExpression
{
    const char* code;
    const char* result;
};

class ScriptStrings : public Testing::CScriptTest
{
};

TEST_P(ScriptStrings, OperationsKeepTheAddOnsMeaning)
{
    // Several short results are joined into one string, so a row is read piece by piece. "14-124"
    // is findFirst 1, findLast 4, a miss as -1, findFirstOf from index 2 giving 2, and
    // findLastNotOf 4. parseInt reports the characters it used, 3 for "123abc", and gives 0 for
    // base 8. split keeps the empty part between two commas, hence 4 parts. Index 2 of a
    // two-character string throws, and a refused resize leaves the length at 0.
    const SExpression cases[] = {
        {R"(return formatInt(255, "h") + formatInt(255, "H") + "|" + formatInt(5, "0", 3) + "|" + formatInt(-5, "l", 3) + "|";)",
         "ffFF|005|-5 |"},
        {R"(return formatUInt(7, "", 2) + "|" + formatFloat(1.5, "", 0, 2) + "|" + formatFloat(1500, "e", 0, 1);)",
         " 7|1.50|1.5e+03"},
        {R"(uint n; int64 a = parseInt("123abc", 10, n); return formatInt(a) + "," + formatInt(n) + "," + formatInt(parseInt("-ff", 16)) + "," + formatInt(parseInt("7", 8));)",
         "123,3,-255,0"},
        {R"(uint n; double d = parseFloat("2.5x", n); return formatFloat(d, "", 0, 1) + "," + formatInt(n);)",
         "2.5,3"},
        {R"(string s = "hello world"; return s.substr(6) + "|" + s.substr(0, 5) + "|" + s.substr(20) + "|" + formatInt(s.length());)",
         "world|hello||11"},
        {R"(string s = "abcabc"; return formatInt(s.findFirst("b")) + formatInt(s.findLast("b")) + formatInt(s.findFirst("x")) + formatInt(s.findFirstOf("cb", 2)) + formatInt(s.findLastNotOf("c"));)",
         "14-124"},
        {R"(string s = "ac"; s.insert(1, "b"); s.erase(0, 1); s += 1; s += 2.5; s += true; return s;)",
         "bc12.5true"},
        {R"(return "x" + 1 + "," + 1.5 + "x" + "," + (2 + "y") + "," + ("a" < "b" ? "lt" : "ge");)",
         "x1,1.5x,2y,lt"},
        {R"(array<string>@ parts = "a,b,,c".split(","); return formatInt(parts.length()) + ":" + join(parts, "+");)",
         "4:a+b++c"},
        {R"(string s = "ab"; s[0] = 66; s.resize(3); return s.substr(0, 2) + formatInt(s.length()) + (s.isEmpty() ? "e" : "f");)",
         "Bb3f"},
        {R"(string s = "ab"; try { s[2] = 1; } catch { return getExceptionInfo(); } return "";)",
         "Out of range"},
        {R"(string s = "ab"; try { s.insert(3, "x"); } catch { return getExceptionInfo(); } return "";)",
         "Out of range"},
        {R"(string s; try { s.resize(16777217); } catch { return getExceptionInfo() + formatInt(s.length()); } return "";)",
         "String too long0"},
        {R"(try { formatInt(1, "", 20000000); } catch { return getExceptionInfo(); } return "";)",
         "Format width too large"},
    };
    for (const SExpression& expression : cases)
    {
        // A non-fatal check, so one wrong row does not hide the rows after it; the script and the
        // log are printed only on failure.
        EXPECT_EQ(Evaluate(expression.code), expression.result) << expression.code << "\n" << log.All();
    }
}

class ScriptUTF8 : public Testing::CScriptTest
{
};

TEST_P(ScriptUTF8, IteratorsWalkCodePoints)
{
    ASSERT_TRUE(Build(R"(
        string word() { return "a" + "\u00e9" + "\u20ac"; }
        string invalid() { string s = "ab"; s[1] = 0x80; return s + "c"; })"));
    // index() is a byte offset, not a count of code points: the last character of word() starts at
    // 1 + 2 = 3. Stepping past either end gives an empty string and index -1, and next() after
    // stepping off the front returns the first character again. next(0) rereads the current
    // character. Copies move independently of their source. At an invalid byte next() gives an
    // empty string and the index stays on that byte, here 1.
    const SExpression cases[] = {
        {R"(utf8::iterator it(word()); string r = it.next() + "," + formatInt(it.index()); r += it.next() + "," + formatInt(it.index());
            r += it.next(); r += "[" + it.next() + "]"; return r + formatInt(it.index());)",
         "a,0\u00e9,1\u20ac[]-1"},
        {R"(utf8::iterator it(""); string r = "[" + it.first() + "]" + formatInt(it.index()); r += "[" + it.last() + "][" + it.next() + "]"; return r;)",
         "[]-1[][]"},
        {R"(utf8::iterator it(word()); it.first(); string r = "[" + it.previous() + "]" + formatInt(it.index()); return r + it.next();)",
         "[]-1a"},
        {R"(utf8::iterator it(word()); string r = it.last() + formatInt(it.index()) + it.previous(2); return r + formatInt(it.index());)",
         "\u20ac3a0"},
        {R"(utf8::iterator it(word()); it.next(); utf8::iterator copy(it); copy.next(); string r = it.next(); utf8::iterator assigned; assigned = copy; return r + copy.next() + assigned.previous();)",
         "\u00e9\u20aca"},
        {R"(utf8::iterator it(word()); return it.next(3) + "|" + it.next(0) + "|" + it.next(5) + formatInt(it.index());)",
         "\u20ac|\u20ac|-1"},
        {R"(return (utf8::isValid(word()) ? "v" : "i") + (utf8::isValid(invalid()) ? "v" : "i") + formatInt(utf8::length(word()));)",
         "vi3"},
        {R"(return utf8::replaceInvalid(invalid());)", "a\ufffdc"},
        {R"(try { utf8::length(invalid()); } catch { return "caught: " + getExceptionInfo(); } return "none";)",
         "caught: Invalid UTF-8"},
        {R"(utf8::iterator it(invalid()); string r = it.next() + "[" + it.next() + "]" + formatInt(it.index()); return r;)",
         "a[]1"},
    };
    for (const SExpression& expression : cases)
    {
        EXPECT_EQ(Evaluate(expression.code), expression.result) << expression.code << "\n" << log.All();
    }
}

class ScriptStopWatch : public Testing::CScriptTest
{
protected:
    void SetUp() override
    {
        // The manual clock goes in before the script is built, so the global watch never sees
        // another time source.
        SetStopWatchClockForTests(&clock);
        CScriptTest::SetUp();
        ASSERT_TRUE(Build(
            R"(StopWatch@ watch = StopWatch(); string read() { return formatFloat(watch.elapsed, "", 0, 1); })"));
    }
    // The hook was given the address of a fixture member, so it is cleared before the fixture is
    // destroyed.
    void TearDown() override { SetStopWatchClockForTests(nullptr); }

    // Runs the given statements and then reads the watch in the same call; an empty string only
    // reads. The watch is a module global, so its state carries over from one Step to the next.
    std::string Step(const char* code) { return Evaluate((std::string(code) + " return read();").c_str()); }

    // Advance counts in units a thousand times finer than the script's elapsed: 100000 here reads
    // as 100.0 there.
    TestSupport::CManualClock clock;
};

TEST_P(ScriptStopWatch, MeasuresTheClockBetweenStartAndStop)
{
    EXPECT_EQ(Step(""), "0.0") << "a watch that never ran reads 0";
    EXPECT_EQ(Step("watch.Start();"), "0.0");
    clock.Advance(100000);
    EXPECT_EQ(Step("watch.Stop();"), "100.0");
    // Time that passes while the watch is stopped must not be counted, so the next reading is
    // still 100.0 and not 150.0.
    clock.Advance(50000);
    EXPECT_EQ(Step("watch.Stop();"), "100.0") << "a second Stop keeps the first";
    EXPECT_EQ(Step("watch.Start();"), "0.0") << "Start begins a new measure";
    clock.Advance(10000);
    EXPECT_EQ(Step(""), "10.0");
    // Reading does not restart the measure: 10000 + 10000 since the last Start reads as 20.0.
    clock.Advance(10000);
    EXPECT_EQ(Step(""), "20.0") << "a running watch grows";
}

INSTANTIATE_TEST_SUITE_P(Bindings, ScriptStrings, ::testing::Values(EBinding::Native, EBinding::Generic),
                         Testing::BindingName);
INSTANTIATE_TEST_SUITE_P(Bindings, ScriptUTF8, ::testing::Values(EBinding::Native, EBinding::Generic),
                         Testing::BindingName);
INSTANTIATE_TEST_SUITE_P(Bindings, ScriptStopWatch, ::testing::Values(EBinding::Native, EBinding::Generic),
                         Testing::BindingName);
} // namespace
} // namespace Orvik::AngelScriptEngine
