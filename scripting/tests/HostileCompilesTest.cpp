/*
 * Feeds the script engine texts that would be very costly or would fail to compile, and checks
 * that each ends as its table row says: compiled, refused with one exact message, or failed by the
 * library. A row's text is built, handed to the engine as a section, as a file or through a
 * running script, and the log is then compared with the expected outcome. A small evaluation
 * afterwards shows that the same engine still works. Two further tests cover what adds up over
 * time: the tokens compiled by one run, and the error lines logged by one compile.
 */
#include "scripting/guards/ScriptLimits.h"
#include "scripting/tests/HostileCompileShapes.h"
#include "scripting/tests/ScriptTestSupport.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::CasesText;
using Testing::ClassesWithTemplateParameters;
using Testing::CWatchdog;
using Testing::DefaultArgumentCalls;
using Testing::DerivedChain;
using Testing::DerivedFromALargeClass;
using Testing::kError;
using Testing::LocalsText;
using Testing::MixinIncluded;
using Testing::NestedTemplate;
using Testing::NumberedText;
using Testing::OverloadsText;
using Testing::RepeatText;
using Testing::TemplateLocals;

// Each declaration is three tokens, so 4,000 of them make 12,000 tokens and stay far below the
// token bound. That leaves the declaration bound alone to decide the rows at its edge.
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
    // Exec and the values after it must stay last and in this order. Compile uses their distance
    // from Exec as an index into its calls, and the test treats every value from Exec on as a text
    // given to a running script.
    Eval,
    Compile,
    CompileEval,
};

// One row of the table. The fields from prefix on have defaults, so most rows stop after refusal.
// Rows are filled by position, so one that needs module must also give prefix and place; such rows
// leave both empty, because none of them expects a refusal text.
struct SHostileCompile
{
    // Also becomes the name of the test, so it must be unique in the table and hold only letters,
    // digits and underscores, as GoogleTest demands.
    const char* name;
    EInput input;
    // A function rather than a string, so that a text of several megabytes is built only when its
    // own row runs and not for the whole table at start-up.
    std::function<std::string()> text;
    // The refusal logged, after "Error: " and the prefix, up to the section;
    // null when the text is accepted and compiles, kCompileError when the
    // library's compile fails on it.
    const char* refusal;
    const char* prefix = "Script too large: ";
    // The row and column after the section, when checked.
    const char* place = "";
    // A module section added before the text (and built before it is given
    // to a running script).
    const char* module = nullptr;
};

// The test recognises this by its address, not by its characters. A row must therefore name this
// constant: a literal written in its place could have another address and would then be taken for
// a refusal text.
const char* const kCompileError = "";
// The edge rows are sums of ones: 1 and 254 times +1 compiles, one more +1 is refused. The sums
// with 2,000,000 additions take about 4,000,010 bytes, just under the byte bound, so it is the
// terms that must stop them.
const char* const kTerms = "more than 256 terms in one expression in ";
// Code that the library compiles again for each use counts again. The mixin has 2,000 statements
// of three tokens, so 6,000: with twelve classes that is 13 * 6,000 = 78,000 and passes, with
// thirteen it is 84,000 and is refused. The large base class has 2,000 methods of six tokens, so
// 12,000: five derived classes give 72,000, six give 84,000.
const char* const kTokens = "more than 80000 tokens in one compile in ";
// Counted over the whole module: two sections of 2,001 globals are refused together though either
// would pass alone. The rows with 1,990 template classes or 1,900 overloads make just under 4,000
// declarations, so that other bounds get to refuse them.
const char* const kDeclarations = "more than 4000 declarations in one module in ";
// This is 4 * 1,024 * 1,024. The row with a million globals is about 22 million bytes and would
// break the declaration and token bounds as well, so its expected message also fixes that the size
// is checked first.
const char* const kTextBytes = "more than 4194304 bytes in one text in ";
// 15,000 locals of five tokens are 75,000 tokens, still within the token bound, so this bound has
// to catch them. Declarators count singly, not by statement: the DeclaratorsPastTheBound row
// declares v and v0 to v1999, 2,001 locals in one statement.
const char* const kTooManyLocals = "more than 2000 local variables in one function in ";
// 8,000 cases of six tokens are 48,000 tokens, which the token bound would let through.
const char* const kTooManyCases = "more than 2000 case labels in one function in ";
// A default argument is compiled again at each call that omits it. With 16 terms it adds 32
// tokens, counting its equals sign, to the six of the call, so 38. The rest of the text has 57, so
// 2,103 calls come to 79,971 and pass, while 2,104 come to 80,009 and are refused.
const char* const kTooManyDefaultTerms = "more than 16 terms in one default argument in ";
// Each call is weighed by the overloads it has to be matched with. With 64 of them a call counts
// its own five tokens and 63 more, so 68, and the rest of the text has 780. 1,165 calls then make
// exactly 80,000 and pass; 1,166 make 80,068 and are refused.
const char* const kTooManyOverloads = "more than 64 overloads of one name in ";
// The classes of the chain are counted, the first included: 64 pass and 65 do not. The chain of
// 1,900 has only 3,800 declarations and some 23,000 tokens, so no other bound would stop it.
const char* const kTooDeeplyDerived = "more than 64 classes derived one from another in ";

// Rows mostly come in pairs or groups: one on each side of a bound, or a refused text beside a
// similar one that must compile. A change of a bound, or of how something is counted, therefore
// has to move both rows of a pair. The message a row expects also fixes which check speaks first
// when a text breaks several. The identity rows rest on the rule that "is" compares handles, so
// operands of a primitive type make the compile fail.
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
         // Either half has about 200 terms and would pass alone; together they have more than 400.
         // The count must go on across the braces of the anonymous function instead of starting
         // again there.
         return "bool b = true; bool x = b" + RepeatText(" && b", 200) + " && any(function(){}) !is null" +
                RepeatText(" && b", 200) + ";";
     },
     kTerms},
    {"ListOfNegativeNumbers", EInput::Section,
     [] { return "array<int> a = {-1" + RepeatText(", -1", 10000) + "};"; }, nullptr},
    // The library's time for a type grows about 1.7 times per level of
    // templates inside templates: a type 16 deep takes most of a compile.
    {"TemplateSixteenDeep", EInput::Section, [] { return TemplateLocals(16, 1); }, nullptr},
    {"TemplatesSixteenDeepTwice", EInput::Section, [] { return TemplateLocals(16, 2); }, kTokens},
    {"TemplatesSixteenDeepAsLocals", EInput::Section, [] { return TemplateLocals(16, 1500); }, kTokens},
    {"TemplatesSixteenDeepInExec", EInput::Exec,
     [] { return NumberedText(400, NestedTemplate(16) + " v", "; "); }, kTokens},
    {"TemplatesSixteenDeepAsParameters", EInput::Section,
     [] { return NumberedText(400, "void f", "(" + NestedTemplate(16) + " a) {}\n"); }, kTokens},
    {"TemplatesEightDeep", EInput::Section, [] { return TemplateLocals(8, 250); }, nullptr},
    // Each distinct instance of a template costs the library time that grows
    // with the types it holds already; the same instance used again costs
    // nothing more.
    {"DistinctTemplateInstances", EInput::Section, [] { return ClassesWithTemplateParameters(1990); },
     kTokens},
    {"DistinctTemplateInstancesWithinTheBound", EInput::Section,
     [] { return ClassesWithTemplateParameters(250); }, nullptr},
    {"TemplateInstancesAtTheBound", EInput::Section, [] { return ClassesWithTemplateParameters(1400, 1); },
     nullptr},
    {"TemplateInstancesPastTheBound", EInput::Section, [] { return ClassesWithTemplateParameters(1500, 1); },
     kTokens},
    {"OneInstanceTextInManyNamespaces", EInput::Section,
     []
     {
         // The parameter reads the same in all 500 namespaces, but C is another class in each, so
         // every namespace makes four new template instances. Counting instances by their text
         // alone would admit this, as the text itself is far below 80,000 tokens.
         return NumberedText(500, "namespace N",
                             " { class C {} void f(array<array<array<array<C>>>> &in a) {} }\n");
     },
     kTokens},
    {"OneTemplateInstanceUsedOften", EInput::Section,
     [] { return NumberedText(2000, "void f", "(array<array<array<array<int>>>> &in a) {}\n"); }, nullptr},
    {"ManyGlobals", EInput::Section, [] { return GlobalDeclarations(200000); }, kDeclarations},
    {"DeclarationsAtTheBound", EInput::Section, [] { return GlobalDeclarations(4000); }, nullptr},
    {"GlobalsInTwoSections", EInput::TwoSections, [] { return GlobalDeclarations(2001); }, kDeclarations},
    {"MethodsAndEnumValues", EInput::Section,
     []
     {
         // Methods and enum values count together: 3,000 and 1,001 make 4,001, one too many even
         // before the class and the enum are counted.
         return "class C {\n" + NumberedText(3000, "void f", "() {}\n") + "}\nenum E { A" +
                RepeatText(", A", 1000) + " }";
     },
     kDeclarations},
    {"GlobalsInAMemorySectionOfTwentyMegabytes", EInput::Section,
     [] { return RepeatText("int globalNumber = 1;\n", 1000000); }, kTextBytes},
    {"StatementsAddingUp", EInput::Section,
     []
     {
         // Each statement has about 200 terms and passes the expression bound, but is 404 tokens
         // long. The 400 of them make 161,600 tokens, so only the total can refuse them.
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
    // What the library compiles once per use or in quadratic time counts
    // in the tokens, or has bounds of its own.
    {"MixinIncludedByAThousandClasses", EInput::Section, [] { return MixinIncluded(1000); }, kTokens},
    {"MixinIncludedByTwelveClasses", EInput::Section, [] { return MixinIncluded(12); }, nullptr},
    {"MixinIncludedByThirteenClasses", EInput::Section, [] { return MixinIncluded(13); }, kTokens},
    {"ChainOf1900DerivedClasses", EInput::Section, [] { return DerivedChain(1900); }, kTooDeeplyDerived},
    {"ChainOf64DerivedClasses", EInput::Section, [] { return DerivedChain(64); }, nullptr},
    {"ChainOf65DerivedClasses", EInput::Section, [] { return DerivedChain(65); }, kTooDeeplyDerived},
    {"FiveClassesDerivedFromALargeClass", EInput::Section, [] { return DerivedFromALargeClass(5); }, nullptr},
    {"SixClassesDerivedFromALargeClass", EInput::Section, [] { return DerivedFromALargeClass(6); }, kTokens},
    {"DefaultArgumentOf240TermsCalled8000Times", EInput::Section,
     [] { return DefaultArgumentCalls(240, 8000); }, kTooManyDefaultTerms},
    {"DefaultArgumentOf17Terms", EInput::Section, [] { return DefaultArgumentCalls(17, 1); },
     kTooManyDefaultTerms},
    {"DefaultArgumentOf16TermsCalled2103Times", EInput::Section,
     [] { return DefaultArgumentCalls(16, 2103); }, nullptr},
    {"DefaultArgumentOf16TermsCalled2104Times", EInput::Section,
     [] { return DefaultArgumentCalls(16, 2104); }, kTokens},
    {"FifteenThousandLocals", EInput::Section, [] { return LocalsText(15000); }, kTooManyLocals},
    {"FifteenThousandLocalsInExec", EInput::Exec, [] { return NumberedText(15000, "int v", " = 1; "); },
     kTooManyLocals},
    {"LocalsAtTheBound", EInput::Section, [] { return LocalsText(2000); }, nullptr},
    {"LocalsPastTheBound", EInput::Section, [] { return LocalsText(2001); }, kTooManyLocals},
    {"DeclaratorsPastTheBound", EInput::Eval,
     [] { return "int v" + NumberedText(2000, ", v", " = 1") + "; return any(v0);"; }, kTooManyLocals},
    {"SwitchOf8000Cases", EInput::Section, [] { return CasesText(8000); }, kTooManyCases},
    {"CasesAtTheBound", EInput::Section, [] { return CasesText(2000); }, nullptr},
    {"CasesPastTheBound", EInput::Compile,
     [] { return "int x = 0; switch (x) {" + NumberedText(2001, " case ", ": x = 1; break;") + " }"; },
     kTooManyCases},
    {"OverloadsOf1900AndCallsMatchingNone", EInput::Section, [] { return OverloadsText(1900, 3000, "s"); },
     kTooManyOverloads},
    {"OverloadsAtTheBoundCalled1165Times", EInput::Section, [] { return OverloadsText(64, 1165, "t"); },
     nullptr},
    {"OverloadsAtTheBoundCalled1166Times", EInput::Section, [] { return OverloadsText(64, 1166, "t"); },
     kTokens},
    // Operators on constants that the library cannot fold: the compile fails
    // on the library's assertion, if not on a type error first.
    {"ShiftByAString", EInput::Section, [] { return "int x = 1 << \"b\";"; }, kCompileError},
    {"AndWithAStringInExec", EInput::Exec, [] { return "int x = 1 & \"\";"; }, kCompileError},
    {"ShiftByABoolInEval", EInput::Eval, [] { return "1 << true"; }, kCompileError},
    {"ShiftByAComparisonInCompileEval", EInput::CompileEval, [] { return "1 >>> (1 < 2)"; }, kCompileError},
    {"OrOfBools", EInput::Compile, [] { return "bool b = true | !false;"; }, kCompileError},
    {"ShiftByAConstantDeclaredLaterInAFile", EInput::File,
     [] { return "int x = 1\n  << t;\nconst bool t = (1 == 1);"; }, kCompileError},
    {"ShiftedConstantShiftedByAString", EInput::Section, [] { return "int x = (1 << 2) << (\"a\" \"b\");"; },
     kCompileError},
    {"EnumValue", EInput::Section, [] { return "enum E { A = 1, B = A ^ \"b\" }"; }, kCompileError},
    {"DefaultArgument", EInput::Section,
     [] { return "void g(int a = int8(1) << true) {} void u() { g(); }"; }, kCompileError},
    {"NamespaceConstant", EInput::Section,
     [] { return "namespace n { const bool t = true; }\nint x = 1 << n::t;"; }, kCompileError},
    {"StringAndInt", EInput::Section, [] { return "int x = \"b\" & 1;"; }, kCompileError},
    {"BoolShiftedByAFloat", EInput::Section, [] { return "int x = true << 1.5;"; }, kCompileError},
    {"OrderOfBools", EInput::Exec, [] { return "bool b = true < false;"; }, kCompileError},
    {"OrderOfBoolsIntoAnAutoConstant", EInput::Section, [] { return "const auto p = (true) >= true;"; },
     kCompileError},
    {"TemplateTypesOpenAtTheEnd", EInput::Section, [] { return "void f() { array<array<int"; },
     kCompileError},
    {"TemplateTypeOpenAtTheEndOfADeclaration", EInput::Section, [] { return "class K {} array<K"; },
     kCompileError},
    {"SumOfNulls", EInput::Section, [] { return "int x = null + null;"; }, kCompileError},
    {"NegatedNull", EInput::Exec, [] { return "int x = -(null);"; }, kCompileError},
    {"IdentityOfAConstantAndAGlobal", EInput::Section, [] { return "int g = 1; bool b = 1 is g;"; },
     kCompileError},
    {"IncrementedNull", EInput::Section, [] { return "void f() { int x = null++; }"; }, kCompileError},
    // Identity of a primitive and a global variable, or a member, of a
    // primitive type: the same.
    {"IdentityOfALocalAndAGlobal", EInput::Section,
     [] { return "int g; void main() { int a = 1; bool b = a is g; }"; }, kCompileError},
    {"IdentityOfAGlobalDeclaredLaterInANamespace", EInput::Section,
     [] { return "float h() { return 1; } void f() { bool b = h() !is n::g; }\nnamespace n { double g; }"; },
     kCompileError},
    {"IdentityOfAGlobalOfAnotherSection", EInput::Section,
     [] { return "float h() { return 1; } bool b = h() is g;"; }, kCompileError, "", "", "double g;"},
    {"IdentityInAGlobalInitialiser", EInput::Section, [] { return "int v = 2, g = 1; bool b = v is g;"; },
     kCompileError},
    {"IdentityOfALocalAndAMember", EInput::Section,
     [] { return "class K { int m; } void f() { K k; int a = 1; bool b = a !is k.m; }"; }, kCompileError},
    {"IdentityOfAParameterAndAHandle", EInput::Section,
     [] { return "class K {} K@ h; void f(int p) { bool b = p is @h; }"; }, kCompileError},
    {"IdentityOfAModulesEnumGlobalInExec", EInput::Exec, [] { return "int a = 1; bool b = a is g;"; },
     kCompileError, "", "", "enum E { A } E g;"},
    {"IdentityOfAModulesConstInEval", EInput::Eval, [] { return "v + 1 !is c"; }, kCompileError, "", "",
     "int v = 1; const int c = v;"},
    {"IdentityOfTwoMembers", EInput::Section,
     [] { return "class K { int m; } K gk; bool f() { return gk.m !is gk.m; }"; }, kCompileError},
    {"IdentityOfACallAndAMemberDeclaredLater", EInput::Section,
     [] { return "int h() { return 1; }\nbool f(K@ k) { return h() is k.m; }\nclass K { double a, m; }"; },
     kCompileError},
    {"IdentityOfAMemberOfAnotherSectionInAMethod", EInput::Section,
     [] { return "class L { K@ k; bool f() { return this.k.h() is k.m; } }"; }, kCompileError, "", "",
     "class K { int h() { return 1; } int8 m; }"},
    {"IdentityOfAnImplicitMember", EInput::Section,
     [] { return "class K { int m; bool f() { return m is m; } }"; }, kCompileError},
    {"IdentityOfElementsOfAnArrayHandle", EInput::Section,
     [] { return "bool f(array<int>@ a) { return a[0] !is a[1]; }"; }, kCompileError},
    {"IdentityOfElementsOfAMemberArray", EInput::Section,
     [] { return "class K { int8[] a; } bool f(K@ k) { return k.a[0] is k.a[1]; }"; }, kCompileError},
    {"IdentityOfAStringsCharactersInEval", EInput::Eval, [] { return "s[0] is s[1]"; }, kCompileError, "", "",
     "string s = \"ab\";"},
    {"IdentityOfAnElementOfAGlobalEnumArray", EInput::Section,
     [] { return "enum E { A } E[] g = {A, A}; bool f() { return g.length() is g[1]; }"; }, kCompileError},
    {"IdentityOfARegisteredMemberInExec", EInput::Exec,
     [] { return "file f; bool b = f.mostSignificantByteFirst !is f.mostSignificantByteFirst;"; },
     kCompileError},
    // Their neighbours compile.
    {"OperatorsOfAClassWithStringsAndBools", EInput::Section,
     []
     {
         // The operators and right-hand types are those of the failing rows above, but the left
         // operand is an object whose class defines opShl and opOr, so the text is valid. A check
         // that looked only at the right operand would refuse it wrongly.
         return "class Stream { string text; Stream@ opShl(const string &in s) { text += s; return this; }\n"
                "  Stream@ opShl(bool b) { text += b ? \"1\" : \"0\"; return this; }\n"
                "  Stream@ opOr(bool b) { return this; } }\n"
                "void f() { Stream s; s << \"text\" << true; s | true; }";
     },
     nullptr},
    {"ShiftsOfInts", EInput::Exec, [] { return "int x = 1 << 2; x <<= 3; x = x >> 1 | 4 & ~1;"; }, nullptr},
    {"ConstantHiddenByAParameter", EInput::Section,
     [] { return "const bool t = true; int f(int t) { return 1 << t; }"; }, nullptr},
    {"IdentityOfHandles", EInput::Section,
     []
     {
         // The global n is an int, but inside e a local handle of that name hides it, so the
         // comparison there is between handles. The innermost declaration must decide.
         return "class K {} K@ g = K(); int n;\n"
                "bool f(K@ a) { K@ b = a; return a is g && @a !is @b && g !is null; }\n"
                "K@ h() { return null; } bool e() { K@ n = h(); return h() is n; }";
     },
     nullptr},
    {"IdentityOfHandleMembersNamedAsOthersOfAPrimitiveType", EInput::Section,
     []
     {
         // The names n, h and x stand for a handle in one class and for an int, an array or a
         // method in another. Only the class of the object before the dot tells which is meant;
         // going by the member's name alone would refuse valid comparisons.
         return "class A { A@ h; int n; int[] x; } class B { A@ n; } class C { A@ x; int h() { return 0; } "
                "}\n"
                "bool f(A@ a, B@ b, C@ c) { return b.n is a.h && @b.n !is null && c.x is a.h.h; }";
     },
     nullptr},
    {"IdentityOfElementsOfHandles", EInput::Section,
     []
     {
         // An element of int[][] is itself an array, so it can be compared by identity, unlike the
         // int elements of array<int> in the failing rows. One level of indexing must take off
         // just one level of the type.
         return "class K {} bool f(int[][]@ a, array<K@>@ h) {\n"
                "  return a[0] is a[1] && h[0] !is h[1] && a[0] is null; }";
     },
     nullptr},
    {"IdentityOfHandlesInExec", EInput::Exec, [] { return "K@ a; bool b = a is g || null !is g;"; }, nullptr,
     "", "", "class K {} K@ g;"},
    {"IdentityOfACastHandle", EInput::Section,
     [] { return "class B {} bool f(B@ s) { return cast<B>(s) !is null; }"; }, nullptr},
    {"IdentityOfACastHandleInACondition", EInput::Exec,
     [] { return "B@ s = B(); if (cast<B>(s) is null) return; @s = null;"; }, nullptr, "", "", "class B {}"},
    {"IdentityOfACastDictionaryValue", EInput::Exec,
     [] { return "dictionary d; @d[\"k\"] = B(); bool b = cast<B>(d[\"k\"]) is null;"; }, nullptr, "", "",
     "class B {}"},
};

// The text the running script hands on.
std::string& HostileText()
{
    // The registered script function takes no argument, so the text travels through static
    // storage. Compile sets it right before the script runs.
    static std::string text;
    return text;
}

// The signature has to agree with the declaration registered in SetUp, because the library calls
// it through a plain function pointer and cannot check the C++ side.
std::string GetHostileText()
{
    return HostileText();
}

// Every row gets a new fixture, and with it its own engine, log and folder, so no module or error
// line carries over from one row to the next.
class HostileCompiles : public ::testing::TestWithParam<SHostileCompile>
{
protected:
    void SetUp() override
    {
        System::CAllowedFolders folders;
        // The File rows write their script into this folder, so the engine must be allowed to read
        // there.
        folders.AddReadFolder(folder.File("").c_str());
        engine.SetAllowedFolders(folders);
        // A fatal failure here keeps GoogleTest from running the test body, so no row is judged on
        // an engine that did not start.
        ASSERT_TRUE(engine.Init(&log, true, false));
        engine.SetMessageLog(&log);
        // The library returns the new function's id, or a negative number on failure.
        ASSERT_GE(engine.GetEngine()->RegisterGlobalFunction("string hostileText()",
                                                             asFUNCTION(GetHostileText), asCALL_CDECL),
                  0);
    }
    void TearDown() override { HostileText().clear(); }

    // Whether the text compiled.
    bool Compile(EInput input, const std::string& text, const char* module)
    {
        if (module != nullptr)
        {
            // For a Section row the build is left to the switch below, so that both sections are
            // compiled together and the text can refer to the module's names. For the other inputs
            // the module has to be built now, as the running script looks up its globals.
            EXPECT_TRUE(engine.AddScriptSection("module", module, nullptr, 0) &&
                        (input == EInput::Section || engine.Build(nullptr)))
                << log.All();
        }
        // In the order of EInput from Exec on. Each entry is a bool expression: a null handle from
        // eval, compile or compileEval means that the text did not compile.
        const char* const calls[] = {"exec(hostileText())", "eval(hostileText()) !is null",
                                     "compile(hostileText()) !is null",
                                     "compileEval(hostileText()) !is null"};
        switch (input)
        {
        case EInput::Section:
            return engine.AddScriptSection("main", text.c_str(), nullptr, 0) && engine.Build(nullptr);
        case EInput::TwoSections:
            // 2,001 declarations are within the bound, so the refusal is expected only at the
            // second section, which brings the module to 4,003. That is why the error must name
            // "main".
            engine.AddScriptSection("first", text.c_str(), nullptr, 0);
            return engine.AddScriptSection("main", (text + "int last;").c_str(), nullptr, 0) &&
                   engine.Build(nullptr);
        case EInput::File:
            // The stream is a temporary that is destroyed at the end of this statement, which
            // flushes and closes the file before the engine reads it.
            std::ofstream(folder.File("main.as")) << text;
            return engine.AddScriptFile(folder.File("main.as").c_str(), nullptr) && engine.Build(nullptr);
        default:
            break;
        }
        HostileText() = text;
        // For Eval the index is 1, which gives "return eval(hostileText()) !is null;". This short
        // wrapper must itself compile and run even when the text it hands on is refused.
        const std::string code = std::string("return ") + calls[int(input) - int(EInput::Exec)] + ";";
        const std::unique_ptr<IASScript> script(
            engine.CompileTypedFunction(code.c_str(), asTYPEID_BOOL, nullptr));
        // Starts as true so that a wrapper that fails to run cannot pass for a refused text: rows
        // that expect a refusal then fail as well.
        bool compiled = true;
        EXPECT_TRUE(script != nullptr && script->RunAndGetResult(&compiled, asTYPEID_BOOL, nullptr))
            << log.All();
        return compiled;
    }

    TestSupport::CTempFolder folder;
    Testing::CScriptLog log;
    // Declared last and so destroyed first, while the log it was given a pointer to still exists.
    CASEngine engine;
};

TEST_P(HostileCompiles, AreRefusedBeforeTheLibraryCompilesAndLeaveTheEngineUsable)
{
    const SHostileCompile& hostile = GetParam();
    // Lives to the end of the test body, so it spans building the text, the compile and the
    // closing evaluation.
    const CWatchdog watchdog(hostile.name);
    const std::string text = hostile.text();
    const bool compiled = Compile(hostile.input, text, hostile.module);
    if (hostile.refusal == nullptr)
    {
        EXPECT_TRUE(compiled) << log.All();
        EXPECT_EQ(log.Count(kError), 0) << log.All();
    }
    else if (hostile.refusal == kCompileError)
    {
        EXPECT_FALSE(compiled);
        // How many errors the library reports, and in what words, is its own affair, so one or
        // more will do.
        EXPECT_GE(log.Count(kError), 1) << log.All();
    }
    else
    {
        EXPECT_FALSE(compiled);
        const bool local = hostile.input >= EInput::Exec;
        // A file is named by its full path, a module section by the name Compile gave it, and a
        // text from a running script by the engine's name for local scripts.
        const std::string section =
            hostile.input == EInput::File ? folder.File("main.as") : (local ? "_LocalScript_" : "main");
        // For ExpressionPastTheBound this looks for "Error: Script too large: more than 256 terms
        // in one expression in main(". An empty place leaves the row and column open.
        EXPECT_EQ(log.Count(kError, std::string("Error: ") + hostile.prefix + hostile.refusal + section +
                                        "(" + hostile.place),
                  1)
            << log.All();
        // The refusal must be the only error; another line would mean that something went on to
        // report on the refused text.
        EXPECT_EQ(log.Count(kError), 1) << log.All();
    }
    char* next = nullptr;
    // A refused or failed compile must leave nothing behind that stops the next one. The caller
    // owns the returned buffer, and deleting it is harmless if it stayed null.
    EXPECT_TRUE(engine.EvaluateToString("return \"next\";", next, nullptr)) << log.All();
    delete[] next;
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileCompiles, ::testing::ValuesIn(kHostileCompiles),
                         [](const ::testing::TestParamInfo<SHostileCompile>& info)
                         { return info.param.name; });

// A run's compiles add up: a loop that execs an admitted text ends once the
// run has compiled one compile's tokens. The run-time limit is only a
// watchdog here.
TEST(HostileCompileRuns, AnEndlessLoopOfExecEndsWithTheTimeLimitError)
{
    SScriptLimits limits = Testing::TestLimits();
    limits.runTime = std::chrono::seconds(20);
    // The limits are shared beyond this test, so the usual ones are set again at its end.
    SetScriptLimitsForTests(limits);
    Testing::CScriptLog log;
    CASEngine engine;
    ASSERT_TRUE(engine.Init(&log, true, false));
    engine.SetMessageLog(&log);
    // 200 locals: 1,000 tokens and more a text.
    const std::string text = NumberedText(200, "int v", " = 1; ");
    // The text can stand in a script string literal as it is, because it has no quotes,
    // backslashes or line breaks. Being globals of the module, execs and text are still there
    // after the stopped run, so a second evaluation can read the count.
    ASSERT_TRUE(engine.AddScriptSection(
        "main", ("int execs = 0;\nconst string text = \"" + text + "\";\n").c_str(), nullptr, 0));
    ASSERT_TRUE(engine.Build(nullptr)) << log.All();
    {
        const CWatchdog watchdog("exec loop");
        char* result = nullptr;
        // The counter goes up only after exec returns, so the exec during which the run is stopped
        // is not counted.
        EXPECT_FALSE(
            engine.EvaluateToString("while (true) { exec(text); execs++; } return \"\";", result, nullptr));
        delete[] result;
    }
    // The expected message gives the limit set above, 20 seconds, in milliseconds.
    EXPECT_EQ(log.Count(kError, "Error: Script stopped: it ran longer than 20000 ms in "), 1) << log.All();
    char* execs = nullptr;
    ASSERT_TRUE(engine.EvaluateToString("return formatInt(execs);", execs, nullptr)) << log.All();
    // Each text has 200 declarations of five tokens, so at least 1,000 tokens. With the 80,000
    // that the refusals name, at most 80 execs can finish; more would mean that the run's compiles
    // are not added up.
    EXPECT_LE(std::stoul(execs), kCompileTokens / 1000);
    delete[] execs;
    SetScriptLimitsForTests(Testing::TestLimits());
}

// Each call that matches none of 64 overloads gets an error listing them
// all: one compile logs a hundred lines and one that says so.
TEST(HostileCompileRuns, OneCompileLogsAHundredLinesAtMost)
{
    Testing::CScriptLog log;
    CASEngine engine;
    ASSERT_TRUE(engine.Init(&log, true, false));
    engine.SetMessageLog(&log);
    // By the count used for the overload rows this is 1,000 * 68 + 780 = 68,780 tokens. The text
    // is therefore admitted, and the errors really come from the library's compile.
    const std::string text = OverloadsText(64, 1000, "s");
    ASSERT_TRUE(engine.AddScriptSection("main", text.c_str(), nullptr, 0));
    {
        const CWatchdog watchdog("calls matching none");
        EXPECT_FALSE(engine.Build(nullptr));
    }
    // Kept in one string because std::count needs both iterators from the same object.
    const std::string all = log.All();
    // 100 messages and the closing notice. On failure only the first 4,000 characters are printed,
    // since an uncapped log would run to tens of thousands of lines.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 101) << all.substr(0, 4000);
    EXPECT_EQ(log.Count(kError, "Error: Too many errors: the compile's further messages are dropped"), 1);
    // The next compile logs its messages.
    log.Clear();
    char* next = nullptr;
    // A call to an undeclared function gives an ordinary error. It must be logged without the
    // notice, which shows that the count of lines starts again with each compile.
    EXPECT_FALSE(engine.EvaluateToString("undeclared(); return \"\";", next, nullptr));
    EXPECT_GE(log.Count(kError), 1) << log.All();
    EXPECT_EQ(log.Count(kError, "Too many errors"), 0) << log.All();
    delete[] next;
}
} // namespace
} // namespace Orvik::AngelScriptEngine
