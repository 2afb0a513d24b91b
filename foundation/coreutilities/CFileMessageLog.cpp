/*
 * Writes messages to a file held open from constructor to destructor, and notes in flags what has
 * passed through Log. The flags are never reset.
 */
#include "foundation/coreutilities/CFileMessageLog.h"

namespace Orvik::CoreUtilities
{
CFileMessageLog::CFileMessageLog(const char* path) : m_path(path)
{
    if (path != nullptr)
    {
        m_file = std::fopen(path, "w");
    }
}

CFileMessageLog::~CFileMessageLog()
{
    if (m_file != nullptr)
    {
        std::fclose(m_file);
    }
}

void CFileMessageLog::Log(int level, const char* text, unsigned)
{
    m_logged = true;
    m_lastMessage = text;
    if (m_file != nullptr)
    {
        std::fprintf(m_file, "%s\n", text != nullptr ? text : "");
        m_written = true;
    }
    // Set with or without a file; a level other than these three leaves only the general flags.
    switch (level)
    {
    case ErrorLevel:
        m_hasErrors = true;
        break;
    case WarningLevel:
        m_hasWarnings = true;
        break;
    case InfoLevel:
        m_hasInfos = true;
        break;
    default:
        break;
    }
}
} // namespace Orvik::CoreUtilities
