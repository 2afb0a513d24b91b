#pragma once

#include "foundation/core/CCharString.h"
#include "foundation/core/IMessageLog.h"

#include <cstdio>

namespace Orvik::CoreUtilities
{
// A message log that writes every message as one line of a text file and
// remembers the last message and which levels were logged. Without a file
// (null path, or a file that cannot be opened) messages are only remembered.
class CFileMessageLog : public virtual Core::IMessageLog
{
public:
    // Creates or truncates the file at the UTF-8 path; null opens no file.
    explicit CFileMessageLog(const char* path);
    ~CFileMessageLog() override;
    CFileMessageLog(const CFileMessageLog&) = delete;
    CFileMessageLog& operator=(const CFileMessageLog&) = delete;

    // The verbosity is ignored: every message is written.
    void Log(int level, const char* text, unsigned verbosity) override;

    const char* GetLastMessage() const { return m_lastMessage.GetCString(); }
    const char* GetPath() const { return m_path.GetCString(); }
    bool HasLogged() const { return m_logged; }
    bool HasWritten() const { return m_written; }
    bool HasErrors() const { return m_hasErrors; }
    bool HasWarnings() const { return m_hasWarnings; }
    bool HasInfos() const { return m_hasInfos; }

private:
    Core::CCharString m_lastMessage;
    Core::CCharString m_path;
    bool m_logged = false;
    bool m_written = false;
    std::FILE* m_file = nullptr;
    bool m_hasErrors = false;
    bool m_hasWarnings = false;
    bool m_hasInfos = false;
};
} // namespace Orvik::CoreUtilities
