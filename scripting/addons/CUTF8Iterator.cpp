/*
 * Walks a text by whole UTF-8 characters while keeping its position in bytes. Decode checks one
 * sequence without moving; Next and Previous move by the lengths it reports, and Current returns
 * the bytes of the character reached. A separate flag marks the place before the first character,
 * which shares byte position 0 with that character.
 */
#include "scripting/addons/CUTF8Iterator.h"

#include <utf8.h>

namespace Orvik::AngelScriptEngine
{
CUTF8Iterator::EDecode CUTF8Iterator::Decode(std::size_t position, std::size_t& length,
                                             char32_t& codePoint) const
{
    if (position >= m_text.size())
    {
        return EDecode::NoRoom;
    }
    auto at = m_text.begin() + std::ptrdiff_t(position);
    std::uint32_t decoded = 0;
    if (utf8::internal::validate_next(at, m_text.end(), decoded) != utf8::internal::UTF8_OK)
    {
        return EDecode::Invalid;
    }
    length = std::size_t(at - m_text.begin()) - position;
    codePoint = decoded;
    return EDecode::Valid;
}

std::string CUTF8Iterator::Current(EDecode& state) const
{
    std::size_t length = 0;
    char32_t codePoint = 0;
    state = Decode(m_position, length, codePoint);
    // A NUL character also answers the empty string, but its state stays Valid, so stepping can
    // pass over it.
    if (state != EDecode::Valid || codePoint == 0)
    {
        return {};
    }
    return m_text.substr(m_position, length);
}

std::string CUTF8Iterator::Next(unsigned increment)
{
    // Leaving the place before the start uses up one step without moving any bytes: on a new
    // iterator Next(1) answers the first character and Next(2) the second.
    if (increment > 0 && m_beforeStart)
    {
        --increment;
        m_beforeStart = false;
    }
    for (; increment > 0; --increment)
    {
        std::size_t length = 0;
        char32_t codePoint = 0;
        // The steps already made are kept, so the position rests at the end or on the invalid
        // sequence.
        if (Decode(m_position, length, codePoint) != EDecode::Valid)
        {
            return {};
        }
        m_position += length;
    }
    if (m_beforeStart)
    {
        return {};
    }
    EDecode state = EDecode::Valid;
    return Current(state);
}

std::string CUTF8Iterator::Previous(unsigned increment)
{
    for (; increment > 0; --increment)
    {
        if (m_position == 0)
        {
            m_beforeStart = true;
            return {};
        }
        // Backs over continuation bytes (10xxxxxx) to the lead byte. In the bytes 61 C3 A9 with
        // position 3, lead goes from 2 to 1, where the sequence of length 2 ends exactly at 3.
        std::size_t lead = m_position - 1;
        while (lead > 0 && (static_cast<unsigned char>(m_text[lead]) & 0xC0) == 0x80)
        {
            --lead;
        }
        std::size_t length = 0;
        char32_t codePoint = 0;
        // The sequence must end where the step began. In 61 80 with position 2, lead reaches 0 but
        // its character is 1 byte long, so the step is refused and the position stays.
        if (Decode(lead, length, codePoint) != EDecode::Valid || lead + length != m_position)
        {
            return {};
        }
        m_position = lead;
    }
    EDecode state = EDecode::Valid;
    std::string character = Current(state);
    if (state == EDecode::NoRoom)
    {
        m_beforeStart = true;
    }
    else if (state == EDecode::Valid)
    {
        m_beforeStart = false;
    }
    return character;
}

std::string CUTF8Iterator::First()
{
    m_position = 0;
    m_beforeStart = false;
    return Next(0);
}

std::string CUTF8Iterator::Last()
{
    // The end is one step past the last character. With an empty text the step finds position 0
    // and goes before the start.
    m_position = m_text.size();
    return Previous(1);
}

int CUTF8Iterator::Index() const
{
    return m_beforeStart || m_position >= m_text.size() ? -1 : int(m_position);
}
} // namespace Orvik::AngelScriptEngine
