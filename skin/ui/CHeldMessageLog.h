#pragma once

#include "foundation/core/IMessageLog.h"

#include <string>
#include <vector>

namespace Orvik::AppEngine
{
// Keeps the messages of a step whose outcome decides where they go: handed
// on to another log, or dropped with the log.
class CHeldMessageLog : public Core::IMessageLog
{
public:
    void Log(int level, const char* text, unsigned verbosity) override
    {
        m_messages.push_back({level, text != nullptr ? text : "", verbosity});
    }
    // Logs the held messages in order into the log (may be null).
    void HandOn(Core::IMessageLog* log) const
    {
        if (log == nullptr)
            return;
        for (const Message& message : m_messages)
            log->Log(message.level, message.text.c_str(), message.verbosity);
    }

private:
    struct Message
    {
        int level;
        std::string text;
        unsigned verbosity;
    };
    std::vector<Message> m_messages;
};
} // namespace Orvik::AppEngine
