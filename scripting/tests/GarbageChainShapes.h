#pragma once

namespace Orvik::AngelScriptEngine::Testing
{
// Chains of nodes linked through each kind of holder, shared by the garbage
// tests and the collection benchmark: with kChainFunctions, build(n) makes a
// chain of n nodes kept by a global, drop() lets it go, local(n) makes one
// that the run keeps nothing of.
struct SChainKind
{
    const char* name;
    const char* script;
};

inline constexpr SChainKind kChainKinds[] = {
    {"HandleMember", R"(
class N { N@ next; }
N@ kept;
void link(N@ k, N@ next) { @k.next = next; }
)"},
    {"ArrayOfHandles", R"(
class N { array<N@> next; }
N@ kept;
void link(N@ k, N@ next) { k.next.insertLast(next); }
)"},
    {"Dictionary", R"(
class N { dictionary next; }
N@ kept;
void link(N@ k, N@ next) { k.next.set("n", @next); }
)"},
    {"DictionaryValueMember", R"(
class N { dictionaryValue next; }
N@ kept;
void link(N@ k, N@ next) { @k.next = next; }
)"},
    {"Any", R"(
class N { any next; }
N@ kept;
void link(N@ k, N@ next) { k.next.store(@next); }
)"},
    {"Delegate", R"(
funcdef void F();
class N { F@ next; void f() {} }
N@ kept;
void link(N@ k, N@ next) { if (next !is null) @k.next = F(next.f); }
)"},
};

inline constexpr const char* kChainFunctions = R"(
void build(int n) { for (int i = 0; i < n; i++) { N k; link(k, kept); @kept = k; } }
void drop() { @kept = null; }
bool local(int n) { N@ h; for (int i = 0; i < n; i++) { N k; link(k, h); @h = k; } return true; }
)";
} // namespace Orvik::AngelScriptEngine::Testing
