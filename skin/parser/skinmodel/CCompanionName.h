#pragma once

#include <cstring>
#include <memory>

namespace Orvik::AppEngine
{
// The full name of a companion: the registered name followed by a suffix.
// Names of usual length are built in place, without a heap allocation, as a
// registration builds dozens of them; built inline, so that the length and
// the copy of a literal suffix are known when compiling.
class CCompanionName
{
public:
    CCompanionName(const char* name, const char* suffix)
    {
        const std::size_t nameLength = std::strlen(name);
        const std::size_t suffixLength = std::strlen(suffix);
        char* text = m_inline;
        if (nameLength + suffixLength >= sizeof(m_inline))
        {
            m_long = std::make_unique<char[]>(nameLength + suffixLength + 1);
            text = m_long.get();
        }
        std::memcpy(text, name, nameLength);
        std::memcpy(text + nameLength, suffix, suffixLength + 1);
        m_text = text;
    }
    CCompanionName(const CCompanionName&) = delete;
    CCompanionName& operator=(const CCompanionName&) = delete;

    const char* c_str() const { return m_text; }

private:
    char m_inline[120];
    std::unique_ptr<char[]> m_long;
    const char* m_text;
};
} // namespace Orvik::AppEngine
