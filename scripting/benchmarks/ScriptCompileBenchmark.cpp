// How long the largest compiles that the size bounds accept take to build,
// and a module of the most declarations to unload: each shape at its
// largest accepted size should build within about a second.
#include "scripting/engine/CASEngine.h"
#include "scripting/guards/ScriptLimits.h"
#include "scripting/tests/HostileCompileShapes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace
{
using namespace Orvik::AngelScriptEngine;
using namespace Orvik::AngelScriptEngine::Testing;

// Tokens of a statement made of words and one-character operators.
std::size_t CountTokens(const std::string& statement)
{
    std::size_t tokens = 0;
    bool inWord = false;
    for (const char c : statement)
    {
        const bool word = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '\'';
        tokens += (c != ' ' && !word) || (word && !inWord) ? 1 : 0;
        inWord = word;
    }
    return tokens;
}

// Terms that fit one assignment, after its first one.
constexpr std::size_t kMoreTerms = kExpressionTerms - 2;

std::string AndChain()
{
    return "bool x = b" + RepeatText(" && b", kMoreTerms) + ";";
}

// Functions that together take nearly all tokens of one compile, each of
// the same statement after the same declarations.
std::string Functions(std::size_t functions, const std::string& statement, const std::string& declarations)
{
    const std::size_t statementTokens = CountTokens(statement);
    const std::size_t perFunction = (kCompileTokens - 100) / functions - CountTokens(declarations) - 8;
    std::string text;
    for (std::size_t i = 0; i < functions; ++i)
    {
        text += "void f" + std::to_string(i) + "() { " + declarations +
                RepeatText(statement, perFunction / statementTokens) + " }\n";
    }
    return text;
}

std::string ElseIfChain(std::size_t branches)
{
    std::string text = "int f(int x) {\n if (x == 0) return 0;\n";
    for (std::size_t i = 1; i < branches; ++i)
    {
        const std::string n = std::to_string(i);
        text += " else if (x == " + n + ") return " + n + ";\n";
    }
    return text + " return -1;\n}\n";
}

// Locals of a template type that deep that fit the tokens of one compile
// and one function.
std::size_t MostTemplateLocals(std::size_t depth)
{
    return std::min(kFunctionLocals, (kCompileTokens - 100 - depth * kTemplateInstanceTokens) /
                                         ((std::size_t(1) << depth) + 3 * depth + 4));
}

struct SShape
{
    const char* name;
    // The module's text, or the text given to exec.
    std::function<std::string()> text;
    bool exec;
};

const SShape kShapes[] = {
    {"AndChain", [] { return "void main() { bool b = true; " + AndChain() + " }"; }, false},
    {"MixedTerms",
     [] { return "void main() { int i = 1; int x = i" + RepeatText(" + i * i - i / 1", kMoreTerms / 4) + "; }"; },
     false},
    {"MixedTermsInExec",
     [] { return "int i = 1; int x = i" + RepeatText(" + i * i - i / 1", kMoreTerms / 4) + ";"; }, true},
    {"ConstantSum", [] { return "int x = 1" + RepeatText("+1", kMoreTerms) + ";"; }, false},
    {"ConstantSumInExec", [] { return "int x = 1" + RepeatText("+1", kMoreTerms) + ";"; }, true},
    {"Globals",
     []
     {
         std::string text;
         for (std::size_t i = 0; i < kModuleDeclarations; ++i)
         {
             text += "int global" + std::to_string(i) + " = 1;\n";
         }
         return text;
     },
     false},
    {"Methods",
     []
     {
         std::string text = "class C {\n";
         for (std::size_t i = 1; i < kModuleDeclarations; ++i)
         {
             text += "void f" + std::to_string(i) + "() {}\n";
         }
         return text + "}";
     },
     false},
    // Statements of the most terms, as many as the tokens of one compile
    // allow, in four functions (one function of them all passes the
    // library's own bound on its branches).
    {"AndChainStatements",
     [] { return Functions(4, " x = b" + RepeatText(" && b", kMoreTerms) + ";", "bool b = true; bool x;"); },
     false},
    {"StringSumStatements",
     [] { return Functions(4, " x = t" + RepeatText(" + t", kMoreTerms) + ";", "string t = 'a'; string x;"); },
     false},
    {"Branches", [] { return Functions(1, " if (b) x++;", "bool b = true; int x = 0;"); }, false},
    // What the library compiles again or in quadratic time, at the largest
    // sizes the bounds accept (found by the hostile-compile tests): a mixin
    // of 2,000 statements in 12 classes, a chain of the deepest derivation,
    // a class of 2,000 methods with 5 classes derived from it, a default
    // argument of the most terms at the most calls, the most locals, case
    // labels and overloads (called with a match and with none), and the
    // longest unbraced else-if chain.
    {"MixinIncluded", [] { return MixinIncluded(12); }, false},
    {"DerivedChain", [] { return DerivedChain(kInheritanceDepth); }, false},
    {"DerivedFromALargeClass", [] { return DerivedFromALargeClass(5); }, false},
    {"DefaultArgumentCalls", [] { return DefaultArgumentCalls(kDefaultArgumentTerms, 2103); }, false},
    {"Locals", [] { return LocalsText(kFunctionLocals); }, false},
    {"LocalsInExec", [] { return NumberedText(kFunctionLocals, "int v", " = 1; "); }, true},
    {"Cases", [] { return CasesText(kFunctionCases); }, false},
    {"OverloadsCalled", [] { return OverloadsText(kOverloads, 1165, "t"); }, false},
    {"OverloadsCalledMatchingNone", [] { return OverloadsText(kOverloads, 1165, "s"); }, false},
    {"UnbracedElseIfChain", [] { return ElseIfChain(kStatementNesting); }, false},
    // Locals of templates inside templates, as many as the tokens of one
    // compile allow at each depth (each level is charged twice the one
    // outside it).
    {"TemplateLocals4Deep", [] { return TemplateLocals(4, MostTemplateLocals(4)); }, false},
    {"TemplateLocals8Deep", [] { return TemplateLocals(8, MostTemplateLocals(8)); }, false},
    {"TemplateLocals12Deep", [] { return TemplateLocals(12, MostTemplateLocals(12)); }, false},
    {"TemplateLocals16Deep", [] { return TemplateLocals(16, MostTemplateLocals(16)); }, false},
    // Distinct template instances, as many as one compile allows, among
    // few types and among as many as they allow.
    {"TemplateInstances4Deep", [] { return ClassesWithTemplateParameters(400, 4); }, false},
    {"TemplateInstancesOfManyClasses", [] { return ClassesWithTemplateParameters(1400, 1); }, false},
};

void Build(benchmark::State& state, const SShape& shape)
{
    const std::string text = shape.text();
    for (auto _ : state)
    {
        CASEngine engine;
        engine.Init(nullptr, true, false);
        const auto start = std::chrono::steady_clock::now();
        bool built = false;
        if (shape.exec)
        {
            const std::unique_ptr<IASScript> script(
                engine.CompileFunction(("exec(\"" + text + "\");").c_str(), nullptr, nullptr, 0));
            built = script != nullptr && script->Run(nullptr);
        }
        else
        {
            built = engine.AddScriptSection("shape", text.c_str(), nullptr, 0) && engine.Build(nullptr);
        }
        const auto built_at = std::chrono::steady_clock::now();
        engine.Reset();
        const auto end = std::chrono::steady_clock::now();
        state.counters["built"] = built ? 1 : 0;
        state.counters["build ms"] = std::chrono::duration<double, std::milli>(built_at - start).count();
        state.counters["unload ms"] = std::chrono::duration<double, std::milli>(end - built_at).count();
        state.counters["KiB"] = double(text.size()) / 1024;
    }
}

const bool kRegistered = []
{
    for (const SShape& shape : kShapes)
    {
        benchmark::RegisterBenchmark(shape.name, [&shape](benchmark::State& state) { Build(state, shape); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    return true;
}();
} // namespace
