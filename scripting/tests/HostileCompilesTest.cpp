#include "scripting/ScriptLimits.h"
#include "scripting/tests/ScriptTestSupport.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::CWatchdog;
using Testing::kError;

std::string RepeatText(const std::string& piece, std::size_t count)
{
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
    {
        text += piece;
    }
    return text;
}

std::string GlobalDeclarations(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
    {
        text += "int g" + std::to_string(i) + ";\n";
    }
    return text;
}

// How a text reaches the compiler.
enum class EInput
{
    // A section of the module, then Build.
    Section,
    // Two sections of the text, then Build.
    TwoSections,
    // A script file of the module, then Build.
    File,
    // Given by a running script to exec, eval, compile or compileEval.
    Exec,
    Eval,
    Compile,
    CompileEval,
};

struct SHostileCompile
{
    const char* name;
    EInput input;
    std::function<std::string()> text;
    // The refusal logged, after "Script too large: ", up to the section; null
    // when the text is accepted and compiles.
    const char* refusal;
};

const char* const kTerms = "more than 256 terms in one expression in ";
const char* const kTokens = "more than 80000 tokens in one compile in ";
const char* const kDeclarations = "more than 4000 declarations in one module in ";
const char* const kTextBytes = "more than 4194304 bytes in one text in ";

const SHostileCompile kHostileCompiles[] = {
    {"AndChain", EInput::Section,
     [] { return "void main() { bool b = true; bool x = b" + RepeatText(" && b", 150000) + "; }"; }, kTerms},
    {"MixedTermsInExec", EInput::Exec,
     [] { return "int i = 1; int x = i" + RepeatText(" + i * i - i / 1", 12000) + ";"; }, kTerms},
    {"ConstantSumOfFourMegabytes", EInput::Section,
     [] { return "int x = 1" + RepeatText("+1", 2000000) + ";"; }, kTerms},
    {"ConstantSumInExec", EInput::Exec, [] { return "int x = 1" + RepeatText("+1", 2000000) + ";"; }, kTerms},
    {"ExpressionAtTheBound", EInput::Section, [] { return "int x = 1" + RepeatText("+1", 254) + ";"; },
     nullptr},
    {"ExpressionPastTheBound", EInput::Section, [] { return "int x = 1" + RepeatText("+1", 255) + ";"; },
     kTerms},
    {"TermsAcrossAnonymousFunctions", EInput::Exec,
     []
     {
         return "bool b = true; bool x = b" + RepeatText(" && b", 200) + " && any(function(){}) !is null" +
                RepeatText(" && b", 200) + ";";
     },
     kTerms},
    {"ListOfNegativeNumbers", EInput::Section,
     [] { return "array<int> a = {-1" + RepeatText(", -1", 10000) + "};"; }, nullptr},
    {"ManyGlobals", EInput::Section, [] { return GlobalDeclarations(200000); }, kDeclarations},
    {"DeclarationsAtTheBound", EInput::Section, [] { return GlobalDeclarations(4000); }, nullptr},
    {"GlobalsInTwoSections", EInput::TwoSections, [] { return GlobalDeclarations(2001); }, kDeclarations},
    {"MethodsAndEnumValues", EInput::Section,
     []
     {
         return "class C {\n" + RepeatText("void f() {}\n", 3000) + "}\nenum E { A" +
                RepeatText(", A", 1000) + " }";
     },
     kDeclarations},
    {"GlobalsInAMemorySectionOfTwentyMegabytes", EInput::Section,
     [] { return RepeatText("int globalNumber = 1;\n", 1000000); }, kTextBytes},
    {"StatementsAddingUp", EInput::Section,
     []
     {
         return "void main() { bool b = true; bool x;" +
                RepeatText(" x = b" + RepeatText(" && b", 200) + ";", 400) + " }";
     },
     kTokens},
    {"StatementsAddingUpInAFile", EInput::File,
     [] { return "void main() { int x = 0;" + RepeatText(" x++;", 30000) + " }"; }, kTokens},
    {"TextOfFourMegabytesInEval", EInput::Eval,
     [] { return std::string((std::size_t(4) << 20) + 1, ' ') + "1"; }, kTextBytes},
    {"CompiledExpression", EInput::Compile, [] { return "int x = 1" + RepeatText(" * 1", 300) + ";"; },
     kTerms},
    {"NumbersWithExponents", EInput::Exec, [] { return "1e+5" + RepeatText(" + 1.5e-3 + 0xE", 150) + ";"; },
     kTerms},
    {"NumbersWithinTheBound", EInput::Exec,
     [] { return "double x = 1e+5" + RepeatText(" + 1.5e-3 + 0xE", 100) + ";"; }, nullptr},
    {"CompiledEvaluation", EInput::CompileEval, [] { return "1" + RepeatText(" - 1", 300); }, kTerms},
};

// The text the running script hands on.
std::string& HostileText()
{
    static std::string text;
    return text;
}

std::string GetHostileText()
{
    return HostileText();
}

class HostileCompiles : public ::testing::TestWithParam<SHostileCompile>
{
protected:
    void SetUp() override
    {
        System::CAllowedFolders folders;
        folders.AddReadFolder(folder.File("").c_str());
        engine.SetAllowedFolders(folders);
        ASSERT_TRUE(engine.Init(&log, true, false));
        engine.SetMessageLog(&log);
        ASSERT_GE(engine.GetEngine()->RegisterGlobalFunction("string hostileText()",
                                                             asFUNCTION(GetHostileText), asCALL_CDECL),
                  0);
    }
    void TearDown() override { HostileText().clear(); }

    // Whether the text compiled.
    bool Compile(EInput input, const std::string& text)
    {
        const char* const calls[] = {"exec(hostileText())", "eval(hostileText()) !is null",
                                     "compile(hostileText()) !is null",
                                     "compileEval(hostileText()) !is null"};
        switch (input)
        {
        case EInput::Section:
            return engine.AddScriptSection("main", text.c_str(), nullptr, 0) && engine.Build(nullptr);
        case EInput::TwoSections:
            engine.AddScriptSection("first", text.c_str(), nullptr, 0);
            return engine.AddScriptSection("main", (text + "int last;").c_str(), nullptr, 0) &&
                   engine.Build(nullptr);
        case EInput::File:
            std::ofstream(folder.File("main.as")) << text;
            return engine.AddScriptFile(folder.File("main.as").c_str(), nullptr) && engine.Build(nullptr);
        default:
            break;
        }
        HostileText() = text;
        const std::string code = std::string("return ") + calls[int(input) - int(EInput::Exec)] + ";";
        const std::unique_ptr<IASScript> script(
            engine.CompileTypedFunction(code.c_str(), asTYPEID_BOOL, nullptr));
        bool compiled = true;
        EXPECT_TRUE(script != nullptr && script->RunAndGetResult(&compiled, asTYPEID_BOOL, nullptr))
            << log.All();
        return compiled;
    }

    TestSupport::CTempFolder folder;
    Testing::CScriptLog log;
    CASEngine engine;
};

TEST_P(HostileCompiles, AreRefusedBeforeTheLibraryCompilesAndLeaveTheEngineUsable)
{
    const SHostileCompile& hostile = GetParam();
    const CWatchdog watchdog(hostile.name);
    const std::string text = hostile.text();
    const bool compiled = Compile(hostile.input, text);
    if (hostile.refusal == nullptr)
    {
        EXPECT_TRUE(compiled) << log.All();
        EXPECT_EQ(log.Count(kError), 0) << log.All();
    }
    else
    {
        EXPECT_FALSE(compiled);
        const bool local = hostile.input >= EInput::Exec;
        const std::string section =
            hostile.input == EInput::File ? folder.File("main.as") : (local ? "_LocalScript_" : "main");
        EXPECT_EQ(
            log.Count(kError, std::string("Error: Script too large: ") + hostile.refusal + section + "("), 1)
            << log.All();
        EXPECT_EQ(log.Count(kError), 1) << log.All();
    }
    char* next = nullptr;
    EXPECT_TRUE(engine.EvaluateToString("return \"next\";", next, nullptr)) << log.All();
    delete[] next;
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileCompiles, ::testing::ValuesIn(kHostileCompiles),
                         [](const ::testing::TestParamInfo<SHostileCompile>& info)
                         { return info.param.name; });
} // namespace
} // namespace Orvik::AngelScriptEngine
