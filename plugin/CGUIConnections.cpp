#include "plugin/CGUIConnections.h"

#include <cstring>

namespace Orvik::Audio::Plugin
{
CGUIConnections::CGUIConnections(const CGUIConnections& other) : m_fields(other.m_fields)
{
    std::memcpy(m_formatName, other.m_formatName, sizeof(m_formatName));
}

CGUIConnections& CGUIConnections::operator=(const CGUIConnections& other)
{
    m_fields = other.m_fields;
    std::memcpy(m_formatName, other.m_formatName, sizeof(m_formatName));
    return *this;
}

void CGUIConnections::SetFormatName(const char* name)
{
    std::memset(m_formatName, 0, sizeof(m_formatName));
    if (name != nullptr)
    {
        std::strncpy(m_formatName, name, kFormatNameSize - 1);
    }
}
} // namespace Orvik::Audio::Plugin
