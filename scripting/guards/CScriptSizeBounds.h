#pragma once

#include "scripting/guards/ScriptNesting.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Orvik::AngelScriptEngine
{
// Where a text first passes a size bound, and which. The section is set only
// by the bounds of a whole module (Finish), whose place is the section's own.
struct SScriptSizeFault
{
    STextPlace place;
    std::string what;
    std::string section;
};

// Counts what one compile takes before the script library sees it: its bytes
// and tokens, the terms of each statement and of each default argument, the
// declarations outside functions, the locals and case labels of each
// function and the overloads of each name. A module's sections and files add
// up in one instance; each local function (exec, eval, compile) has one of
// its own. Literals and comments are skipped, but their bytes count.
//
// The library compiles some text more than once, and that counts in the
// tokens as well: a mixin's tokens once per class that includes it, a
// class's members (with what it inherits and includes) once per class
// derived from it, and at every call of a name the tokens of the default
// arguments of that name's functions and one per overload beyond the first.
// Each distinct template instance a compile makes costs tokens too
// (kTemplateInstanceTokens), as does each level of templates inside
// templates.
class CScriptSizeBounds
{
public:
    enum class EText
    {
        // Module text: declarations at its top level.
        Module,
        // The body of a function: statements only.
        FunctionBody,
    };

    // A local function's calls are charged by the declarations of the
    // module (null: none).
    CScriptSizeBounds() = default;
    explicit CScriptSizeBounds(const CScriptSizeBounds* module) : m_module(module) {}

    // Adds the text to the compile; the first bound it passes, or none. The
    // section and the row of the text's first line place what the module's
    // bounds refuse later.
    std::optional<SScriptSizeFault> Admit(std::string_view text, EText kind, std::string_view section = {},
                                          int firstRow = 1);
    // For a module, once its sections are all admitted: the bounds that
    // only the whole module shows (inheritance, mixins, calls).
    std::optional<SScriptSizeFault> Finish() const;
    // The tokens of the compile, what the library compiles again included.
    std::size_t GetTokens() const { return m_tokens; }

private:
    class CScan;

    // A class, interface or mixin: its bases by name, the tokens and
    // declarations of its body and where it starts.
    struct SClass
    {
        std::string name;
        bool mixin = false;
        std::vector<std::string> bases;
        std::size_t tokens = 0;
        std::size_t section = 0;
        STextPlace place;
    };

    // What a call of a name costs beyond its own tokens, and its calls.
    struct SName
    {
        std::size_t defaultTokens = 0;
        std::size_t overloads = 0;
        std::size_t calls = 0;
        std::size_t section = 0;
        STextPlace firstCall;
    };

    std::size_t CallCharge(const std::string& name) const;

    const CScriptSizeBounds* m_module = nullptr;
    std::size_t m_bytes = 0;
    std::size_t m_tokens = 0;
    std::size_t m_declarations = 0;
    std::vector<std::string> m_sections;
    std::vector<SClass> m_classes;
    // Functions by scope and name.
    std::unordered_map<std::string, std::size_t> m_overloads;
    std::unordered_map<std::string, SName> m_names;
    // The template instances of the compile, by a hash of their namespace
    // and text.
    std::unordered_set<std::uint64_t> m_templateInstances;
};
} // namespace Orvik::AngelScriptEngine
