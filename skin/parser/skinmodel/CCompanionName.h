#pragma once

#include <string>

namespace Orvik::AppEngine
{
// The full name of a companion: the registered name followed by a suffix.
// Names of usual length are built in place, without a heap allocation, as a
// registration builds dozens of them.
class CCompanionName
{
public:
    CCompanionName(const char* name, const char* suffix);
    CCompanionName(const CCompanionName&) = delete;
    CCompanionName& operator=(const CCompanionName&) = delete;

    const char* c_str() const { return m_text; }

private:
    char m_inline[120];
    std::string m_long;
    const char* m_text;
};
} // namespace Orvik::AppEngine
