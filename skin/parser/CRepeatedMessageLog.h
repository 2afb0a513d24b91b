#pragma once

#include "foundation/core/IMessageLog.h"
#include "skin/parser/TextHash.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvik::AppEngine
{
// Passes the messages of one load on to a log, each text once: between
// Start and Flush repeats are counted, and Flush logs every repeated text
// once more with its count. A hostile document can repeat a failing element
// a million times; its log stays a few lines. Past kMaxTexts different
// texts, further texts are counted and summed up by Flush. Outside a load
// every message is passed on.
class CRepeatedMessageLog : public Core::IMessageLog
{
public:
    static constexpr std::size_t kMaxTexts = 1000;

    explicit CRepeatedMessageLog(Core::IMessageLog* log) : m_log(log) {}

    void Log(int level, const char* text, unsigned verbosity) override;
    // Passed on whatever was logged before: the message that ends a load.
    void LogAlways(int level, const std::string& text);
    void Start() { m_counting = true; }
    // Logs the counts and passes messages on again.
    void Flush();

private:
    struct CSeen
    {
        int level;
        std::size_t repeats;
    };
    Core::IMessageLog* m_log;
    std::unordered_map<std::string, CSeen, TextHash, TextEqual> m_seen;
    std::vector<std::string> m_order;
    std::size_t m_unshown = 0;
    bool m_counting = false;
};

// The count in digits grouped by thousands: 12,345.
std::string GroupThousands(std::size_t count);
} // namespace Orvik::AppEngine
