#pragma once

#include <cstddef>
#include <string>

namespace Orvik::AngelScriptEngine::Testing
{
// Script texts the library compiles again or in quadratic time, shared by
// the hostile-compile tests and the compile benchmark.

inline std::string RepeatText(const std::string& piece, std::size_t count)
{
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
    {
        text += piece;
    }
    return text;
}

inline std::string NumberedText(std::size_t count, const std::string& before, const std::string& after)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
    {
        text += before + std::to_string(i) + after;
    }
    return text;
}

// A mixin of 2,000 statements and the classes that include it.
inline std::string MixinIncluded(std::size_t classes)
{
    return "mixin class M { int f() { int x = 0;" + RepeatText(" x++;", 2000) + " return x; } }\n" +
           NumberedText(classes, "class C", " : M {}\n");
}

// Classes each derived from the one before, with a method of its own.
inline std::string DerivedChain(std::size_t classes)
{
    std::string text = "class C0 { void m0() {} }\n";
    for (std::size_t i = 1; i < classes; ++i)
    {
        const std::string n = std::to_string(i);
        text += "class C" + n + " : C" + std::to_string(i - 1) + " { void m" + n + "() {} }\n";
    }
    return text;
}

// A class of 2,000 methods and the classes derived from it.
inline std::string DerivedFromALargeClass(std::size_t classes)
{
    return "class B {\n" + NumberedText(2000, "void m", "() {}\n") + "}\n" +
           NumberedText(classes, "class D", " : B {}\n");
}

// A function whose default argument has the terms given, called that often.
inline std::string DefaultArgumentCalls(std::size_t terms, std::size_t calls)
{
    return "int f(int a = 1" + RepeatText(" + 1", terms - 1) + ") { return a; }\nint g() { int s = 0;" +
           RepeatText(" s += f();", calls) + " return s; }\n";
}

// A function of that many locals.
inline std::string LocalsText(std::size_t count)
{
    return "int f() {" + NumberedText(count, " int v", " = 1;") + " return v0; }\n";
}

// A type of templates that deep, and a function of that many locals of it.
inline std::string NestedTemplate(std::size_t depth)
{
    return RepeatText("array<", depth) + "int" + RepeatText(">", depth);
}

inline std::string TemplateLocals(std::size_t depth, std::size_t count)
{
    return "void f() {" + NumberedText(count, " " + NestedTemplate(depth) + " v", ";") + " }\n";
}

// That many classes, each with a function taking an array of it that deep:
// that many distinct template instances a class.
inline std::string ClassesWithTemplateParameters(std::size_t count, std::size_t depth = 4)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::string n = std::to_string(i);
        text += "class C" + n + " {}\nvoid f" + n + "(" + RepeatText("array<", depth) + "C" + n +
                RepeatText(">", depth) + " &in a) {}\n";
    }
    return text;
}

// A switch of that many case labels.
inline std::string CasesText(std::size_t count)
{
    return "int f(int x) { switch (x) {" + NumberedText(count, " case ", ": return 1;") + " } return 0; }\n";
}

// That many classes, an overload of g for each, and calls of g with the
// argument given (t is of the first class, s a string).
inline std::string OverloadsText(std::size_t overloads, std::size_t calls, const std::string& argument)
{
    return NumberedText(overloads, "class T", " {}\n") + NumberedText(overloads, "void g(T", " a) {}\n") +
           "void main() { string s; T0 t;" + RepeatText(" g(" + argument + ");", calls) + " }\n";
}
} // namespace Orvik::AngelScriptEngine::Testing
