/*
 * Turns a sequence of input choices into the text of a script module that exercises arrays,
 * handles, dictionaries, threads, exceptions and nested compilation at run time. Module writes the
 * fixed frame of globals and functions, ClassDeclaration the class they use, and Statement fills
 * the bodies from tables, recursing through Statements. Decisions draw on Pick, so the same input
 * gives the same module, and input that runs out falls back to the first alternative. The tables
 * and the frame depend on each other: statements refer to globals and members by name.
 */
#include "scripting/fuzz/CRunTimePathGenerator.h"

#include <array>
#include <string_view>

namespace Orvik::AngelScriptEngine::Fuzzing
{
namespace
{
// Mostly values at the edges of 32-bit and 64-bit integers. The lowest 64-bit value is written as
// a subtraction because its digits alone exceed the signed range. The last two entries are read at
// run time.
constexpr std::array<std::string_view, 14> kValues = {
    "0",
    "1",
    "3",
    "-1",
    "100",
    "65536",
    "2147483647",
    "-2147483647",
    "4294967295",
    "2000000000",
    "9223372036854775807",
    "(-9223372036854775807 - 1)",
    "gn",
    "gi.length()",
};

// The initialiser calling deep runs on construction, and deep creates further C objects when gn is
// positive.
constexpr std::array<std::string_view, 12> kMembers = {
    "int v;",  "C@ h;",   "array<C@> arr;", "dictionary d;", "dictionaryValue dv;", "any an;",
    "ref@ r;", "F0@ fn;", "string s;",      "datetime t;",   "array<int> ai(2);",   "int n = deep(gn);",
};

// Statements that take a value ("$") and name no string literal.
constexpr std::array<std::string_view, 44> kPlainStatements = {
    "gv.resize($);",
    "gv.insertLast(C($));",
    "gv.removeAt($);",
    "gv.sortAsc();",
    "gv.sortDesc();",
    "int f = gv.find(C($));",
    "gv.reverse();",
    "gi.insertAt($, $);",
    "gi.removeRange($, $);",
    "gi.reserve($);",
    "gi.sortAsc($, $);",
    "gA.resize($);",
    "gA.insertLast(C($));",
    "gd.deleteAll();",
    "array<string>@ ks = gd.getKeys();",
    "ga.store(@gd);",
    "C@ c; ga.retrieve(@c);",
    "int i; ga.retrieve(i);",
    "@gr = C($);",
    "@gc = C($);",
    "@gc = null;",
    "C c; @c.h = c;",
    "C@ y = C($); @y.h = y; @y = null;",
    "C c($);",
    "deep($);",
    "datetime d($, $, $); d += $;",
    "gdt += $;",
    "gdt -= $;",
    "int64 x = gdt - datetime();",
    "gdt.setDate($, $, $); gdt.setTime($, $, $);",
    "gs = gs.substr($, $);",
    "gs.resize($);",
    "gs = formatInt($, gs, $);",
    "gn = gi.find($, $);",
    "array<int> a($); a.resize($);",
    "array<array<int>> aa($); aa.resize($);",
    "for (int k = 0; k < $; k++) { gi.insertLast(k); }",
    "while (gn < $) { gn++; }",
    "Thread@ t = Thread::CreateThread(act); if (t !is null) { t.run(); t.wait($); }",
    "Thread@ t = Thread::CreateThread(act); if (t !is null) { t.run(); t.send(any($)); }",
    "any@ m = Thread::Receive($);",
    "Thread::Send(any($));",
    "gn = gn + $;",
    "gc.m();",
};

// Statements that name string literals: outside exec and compile texts.
constexpr std::array<std::string_view, 12> kTextStatements = {
    "gd.set(\"k\", C($));",
    "gd[\"x\"] = gd[\"x\"];",
    "gd.delete(\"k\");",
    "gd[\"x\"] = int8($);",
    "throw(\"thrown\");",
    "gs.insert($, \"x\");",
    "array<string>@ parts = gs.split(\"\");",
    "any@ e = eval(\"gn + $\");",
    "bytecode@ b = compileEval(\"gi.length()\"); if (b !is null) eval(b);",
    "print(\"p\" + $);",
    "file f; f.open(\"/nonexistent\", \"r\");",
    "string t = gs + formatFloat($, \"\", $, $);",
};
} // namespace

unsigned CRunTimePathGenerator::Pick(unsigned alternatives)
{
    // A single alternative uses up no input, and the test also keeps a count of 0 away from the
    // modulo.
    if (m_next >= m_size || alternatives <= 1)
    {
        return 0;
    }
    // A choice of 200 among the 14 values gives 200 % 14 = 4, which is "100".
    return m_choices[m_next++] % alternatives;
}

std::string CRunTimePathGenerator::Value()
{
    return std::string(kValues[Pick(unsigned(kValues.size()))]);
}

std::string CRunTimePathGenerator::Statement(unsigned depth, bool inText, bool inMethod)
{
    // Statements that wrap others, then the plain ones.
    enum EKind : unsigned
    {
        // Plain and Text must stay first: depth 0 picks from these two alone, and exhausted input
        // yields Plain.
        Plain,
        Text,
        Try,
        Exec,
        Compile,
        InThis,
        Kinds,
    };
    // With no wrapping kinds at depth 0 the recursion ends, and depth - 1 is never taken from 0.
    unsigned kind = depth == 0 ? Pick(2) : Pick(Kinds);
    // The text already sits inside a quoted script string, so a statement with its own quotes
    // would end that string early.
    if (inText && kind != Plain && kind != Try)
    {
        kind = Plain;
    }
    // Outside a method there is no this to refer to.
    if (!inMethod && kind == InThis)
    {
        kind = Plain;
    }
    std::string text;
    switch (kind)
    {
    case Text:
        text = kTextStatements[Pick(unsigned(kTextStatements.size()))];
        break;
    case Try:
        return "try { " + Statements(1 + Pick(3), depth - 1, inText, inMethod) + "} catch { " +
               (inText ? std::string("gn++; ") : std::string("gs = getExceptionInfo(); ")) + "} ";
    case Exec:
        // The nested text is marked as quoted and as outside a method, whatever the surrounding
        // code is.
        return "exec(\"" + Statements(1 + Pick(2), depth - 1, true, false) + "\"); ";
    case Compile:
        // The braces give b its own scope, so several of these can stand in one body.
        return "{ bytecode@ b = compile(\"" + Statements(1 + Pick(2), depth - 1, true, false) +
               "\"); if (b !is null) exec(b); } ";
    case InThis:
    {
        // Storing this in the object's own h or arr makes a cycle that reference counting cannot
        // free.
        constexpr std::array<std::string_view, 6> kThis = {
            "gA.insertLast(this);", "@gc = this;", "@gr = this;",
            "ga.store(@this);",     "@h = this;",  "arr.insertLast(this);",
        };
        text = kThis[Pick(unsigned(kThis.size()))];
        break;
    }
    default:
        text = kPlainStatements[Pick(unsigned(kPlainStatements.size()))];
        break;
    }
    std::string filled;
    for (const char c : text)
    {
        // Each $ draws its own value: "gi.insertAt($, $);" with choices 2 and 3 becomes
        // "gi.insertAt(3, -1);".
        filled += c == '$' ? Value() : std::string(1, c);
    }
    return filled + " ";
}

std::string CRunTimePathGenerator::Statements(unsigned count, unsigned depth, bool inText, bool inMethod)
{
    std::string text;
    for (unsigned i = 0; i < count; ++i)
    {
        text += Statement(depth, inText, inMethod);
    }
    return text;
}

std::string CRunTimePathGenerator::ClassDeclaration()
{
    std::string text = "class C { ";
    for (unsigned i = 0, members = 1 + Pick(6); i < members; ++i)
    {
        const std::string member(kMembers[Pick(unsigned(kMembers.size()))]);
        // A member drawn twice is added once, as a repeated declaration would not compile; the
        // class may thus have fewer members than were drawn.
        if (text.find(member) == std::string::npos)
        {
            text += member + " ";
        }
    }
    text += "C() { " + (Maybe() ? Statements(1, 1, false, true) : std::string()) + "} ";
    text += "C(int x) { v = x; " + (Maybe() ? Statements(1, 1, false, true) : std::string()) + "} ";
    // inMethod is false here because this is read-only in a const method. Sorting gv calls opCmp,
    // so these statements can change gv or gn in the middle of a sort.
    text += "int opCmp(const C&in o) const { " + (Maybe() ? Statements(1, 1, false, false) : std::string()) +
            "return v - o.v; } ";
    text += "bool opEquals(const C&in o) const { " +
            (Maybe() ? Statements(1, 1, false, false) : std::string()) + "return v == o.v; } ";
    text += "void m() { " + Statements(Pick(2), 1, false, true) + "} ";
    // The destructor may store this in a global, which covers objects that are referenced again
    // while being destroyed.
    text += "~C() { " + Statements(Pick(4), 2, false, true) + "} }\n";
    // The members' names the statements use on every class.
    if (text.find("C@ h;") == std::string::npos)
    {
        // Inserts just after the class's opening brace, ahead of the members drawn.
        text.insert(text.find('{') + 2, "C@ h; ");
    }
    if (text.find("array<C@> arr;") == std::string::npos)
    {
        text.insert(text.find('{') + 2, "array<C@> arr; ");
    }
    if (text.find("int v;") == std::string::npos)
    {
        // The second constructor, opCmp and opEquals use v whatever members were drawn.
        text.insert(text.find('{') + 2, "int v; ");
    }
    return text;
}

std::string CRunTimePathGenerator::Module()
{
    std::string text = "funcdef void F0();\n";
    text += ClassDeclaration();
    text += "array<C@> gA; array<int> gi = {3, 1, 2}; array<C> gv; dictionary gd; any ga; ref@ gr; C@ gc; "
            "string gs = \"abc\"; datetime gdt; int gn = 0;\n";
    // Each level keeps its C alive during the inner call, so deep(3) holds three at once; zero and
    // negative arguments return immediately.
    text += "int deep(int k) { if (k > 0) { C c; return deep(k - 1); } return 0; }\n";
    // The thread statements start act, so its body can run alongside main. It may be empty, while
    // main has at least one statement.
    text += "void act() { " + Statements(Pick(4), 2, false, false) + "}\n";
    text += "void main() { " + Statements(1 + Pick(6), 3, false, false) + "}\n";
    return text;
}
} // namespace Orvik::AngelScriptEngine::Fuzzing
