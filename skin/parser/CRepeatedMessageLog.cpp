/*
 * While counting is on, the first message of each level and text goes straight to the wrapped log
 * and later ones only raise a counter, until Flush writes the counts in order of first appearance
 * and turns counting off.
 */
#include "skin/parser/CRepeatedMessageLog.h"

namespace Orvik::AppEngine
{
void CRepeatedMessageLog::Log(int level, const char* text, unsigned verbosity)
{
    if (m_log == nullptr || text == nullptr)
    {
        return;
    }
    if (!m_counting)
    {
        m_log->Log(level, text, verbosity);
        return;
    }
    // The level is part of the key, so one text at two levels counts as two; Flush cuts at the
    // first colon, so colons in the text itself survive.
    std::string key = std::to_string(level) + ":" + text;
    if (const auto seen = m_seen.find(key); seen != m_seen.end())
    {
        ++seen->second.repeats;
        return;
    }
    if (m_seen.size() >= kMaxTexts)
    {
        ++m_unshown;
        return;
    }
    m_order.push_back(key);
    m_seen.emplace(std::move(key), CSeen{level, 0});
    m_log->Log(level, text, verbosity);
}

void CRepeatedMessageLog::LogAlways(int level, const std::string& text)
{
    if (m_log != nullptr)
    {
        m_log->Log(level, text.c_str(), 0);
    }
}

void CRepeatedMessageLog::Flush()
{
    for (const std::string& key : m_order)
    {
        const CSeen& seen = m_seen.find(key)->second;
        if (seen.repeats > 0)
        {
            const std::string text = key.substr(key.find(':') + 1);
            LogAlways(seen.level, text + " (repeated " + GroupThousands(seen.repeats) + " times)");
        }
    }
    if (m_unshown > 0)
    {
        LogAlways(Core::IMessageLog::InfoLevel,
                  GroupThousands(m_unshown) + " further messages are not shown.");
    }
    m_seen.clear();
    m_order.clear();
    m_unshown = 0;
    m_counting = false;
}

std::string GroupThousands(std::size_t count)
{
    std::string digits = std::to_string(count);
    // 1234567 becomes 1234,567 with at 7 and 1,234,567 with at 4.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
    {
        digits.insert(at - 3, ",");
    }
    return digits;
}
} // namespace Orvik::AppEngine
