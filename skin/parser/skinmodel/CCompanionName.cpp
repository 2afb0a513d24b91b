/*
 * Joins a name and a suffix, using the inline buffer when the result fits there.
 */
#include "skin/parser/skinmodel/CCompanionName.h"

#include <cstring>

namespace Orvik::AppEngine
{
CCompanionName::CCompanionName(const char* name, const char* suffix)
{
    const std::size_t nameLength = std::strlen(name);
    const std::size_t suffixLength = std::strlen(suffix);
    // Strictly less, to leave room for the terminating zero: with 120 bytes, 119 characters still
    // fit and 120 do not.
    if (nameLength + suffixLength < sizeof(m_inline))
    {
        std::memcpy(m_inline, name, nameLength);
        std::memcpy(m_inline + nameLength, suffix, suffixLength + 1);
        m_text = m_inline;
        return;
    }
    m_long.reserve(nameLength + suffixLength);
    m_long.append(name, nameLength).append(suffix, suffixLength);
    m_text = m_long.c_str();
}
} // namespace Orvik::AppEngine
