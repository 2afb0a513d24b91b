#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Orvik::AngelScriptEngine::Fuzzing
{
// Writes a script module from a stream of choices (the fuzzer's bytes),
// along the paths the script library takes on its own at run time: a class
// whose members hold containers, handles and values, whose constructors,
// comparisons and destructors run statements (so that the collector runs
// them in a run, outside one and at unload), recursion through
// constructors, containers touched from destructors and comparisons, exec,
// eval and compile in destructors and callbacks, script threads, and wrong
// values given to every add-on. The module has "void main()" and
// "void act()" (a thread's function). The same bytes give the same text; a
// stream that runs out chooses the first alternative from then on.
class CRunTimePathGenerator
{
public:
    CRunTimePathGenerator(const std::uint8_t* choices, std::size_t size) : m_choices(choices), m_size(size) {}

    std::string Module();

private:
    unsigned Pick(unsigned alternatives);
    bool Maybe() { return Pick(2) == 1; }
    // A value for a count, an index, a date's field or a number of seconds:
    // mostly out of every range.
    std::string Value();
    // Statements of the given context: depth bounds their nesting; inText
    // keeps them free of string literals, for exec and compile texts.
    std::string Statements(unsigned count, unsigned depth, bool inText, bool inMethod);
    std::string Statement(unsigned depth, bool inText, bool inMethod);
    std::string ClassDeclaration();

    const std::uint8_t* m_choices;
    std::size_t m_size;
    std::size_t m_next = 0;
};
} // namespace Orvik::AngelScriptEngine::Fuzzing
