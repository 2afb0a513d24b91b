#pragma once

#include <cstddef>
#include <string>

namespace Orvik::AngelScriptEngine
{
// The script value "utf8::iterator": a copy of a text and a byte position in
// it, or the place before its first character. Every step or read that meets
// the end or an invalid sequence answers the empty string.
class CUTF8Iterator
{
public:
    CUTF8Iterator() = default;
    explicit CUTF8Iterator(const std::string& text) : m_text(text) {}

    std::string First();
    std::string Last();
    std::string Next(unsigned increment);
    std::string Previous(unsigned increment);
    // The byte offset of the current character, or -1 before the first or at the end.
    int Index() const;

private:
    enum class EDecode
    {
        Valid,
        NoRoom,
        Invalid,
    };
    // Reads the sequence at the position without moving.
    EDecode Decode(std::size_t position, std::size_t& length, char32_t& codePoint) const;
    std::string Current(EDecode& state) const;

    std::string m_text;
    std::size_t m_position = 0;
    bool m_beforeStart = true;
};
} // namespace Orvik::AngelScriptEngine
