/*
 * Records message dispatches and purges in order of arrival and lets tests search the record.
 * OnDispatch stores an entry and returns its sequence number, by which OnReturned later finds the
 * entry to fill in the result. OnPurged adds a marked entry from the same counter. One mutex
 * covers the callbacks and the queries, and Entries hands out a copy.
 */
#include "windowing/headless/SpyRecorder.h"

#include <cstdio>

namespace wl::headless
{
namespace
{
// An optional field left unset matches any value; window and message must always agree.
bool Matches(const SpyEntry& entry, const SpyExpectation& expected)
{
    const DispatchRecord& record = entry.record;
    return !entry.purged && record.window == expected.window && record.message == expected.message &&
           (!expected.depth || *expected.depth == record.depth) &&
           (!expected.wParam || *expected.wParam == record.wParam) &&
           (!expected.lParam || *expected.lParam == record.lParam) &&
           (!expected.kind || *expected.kind == record.kind);
}

const char* KindName(MessageKind kind)
{
    switch (kind)
    {
    case MessageKind::Sent:
        return "sent";
    case MessageKind::Posted:
        return "posted";
    case MessageKind::Input:
        return "input";
    case MessageKind::Paint:
        return "paint";
    case MessageKind::Timer:
        return "timer";
    }
    return "?";
}
} // namespace

SpyRecorder::SpyRecorder()
{
    SetMessageSpy(this);
}

SpyRecorder::~SpyRecorder()
{
    SetMessageSpy(nullptr);
}

std::vector<SpyEntry> SpyRecorder::Entries()
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

void SpyRecorder::Clear()
{
    std::lock_guard lock(m_mutex);
    // The counter is not reset, so a dispatch still running at this point cannot write its result
    // into a later entry; its return finds nothing and is dropped.
    m_entries.clear();
}

bool SpyRecorder::ExpectInOrder(const std::vector<SpyExpectation>& expected, std::string* explanation)
{
    std::lock_guard lock(m_mutex);
    std::size_t next = 0;
    for (const SpyEntry& entry : m_entries)
    {
        // Each entry satisfies at most one expectation, and others may lie between. Expecting A, B
        // succeeds on X, A, C, B but on B, A stops with next at 1, which the explanation then
        // names. An empty list succeeds.
        if (next < expected.size() && Matches(entry, expected[next]))
        {
            ++next;
        }
    }
    if (next == expected.size())
    {
        return true;
    }
    if (explanation != nullptr)
    {
        char text[160];
        std::snprintf(text, sizeof text, "expectation %zu not found in order: %s 0x%04X", next,
                      expected[next].window.c_str(), expected[next].message);
        *explanation = text;
    }
    return false;
}

int SpyRecorder::Count(const std::string& window, UINT message)
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (const SpyEntry& entry : m_entries)
    {
        count += !entry.purged && entry.record.window == window && entry.record.message == message ? 1 : 0;
    }
    return count;
}

std::string SpyRecorder::Describe()
{
    std::lock_guard lock(m_mutex);
    std::string text;
    for (const SpyEntry& entry : m_entries)
    {
        char line[200];
        std::snprintf(line, sizeof line, "%llu %s d%d %s 0x%04X wp=%llu lp=%lld -> %lld%s\n",
                      static_cast<unsigned long long>(entry.sequence), entry.record.window.c_str(),
                      entry.record.depth, KindName(entry.record.kind), entry.record.message,
                      static_cast<unsigned long long>(entry.record.wParam),
                      static_cast<long long>(entry.record.lParam), static_cast<long long>(entry.result),
                      entry.purged ? " (purged)" : "");
        text += line;
    }
    return text;
}

std::uint64_t SpyRecorder::OnDispatch(const DispatchRecord& record)
{
    std::lock_guard lock(m_mutex);
    // The result stays 0 until OnReturned, so a 0 may also mean that the procedure is still
    // running.
    m_entries.push_back(SpyEntry{m_next, record, 0, false});
    return m_next++;
}

void SpyRecorder::OnReturned(std::uint64_t dispatch, LRESULT result)
{
    std::lock_guard lock(m_mutex);
    // Searched from the newest entry, because nested dispatches return before the ones around
    // them.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
    {
        if (it->sequence == dispatch)
        {
            it->result = result;
            return;
        }
    }
}

void SpyRecorder::OnPurged(const DispatchRecord& record)
{
    std::lock_guard lock(m_mutex);
    m_entries.push_back(SpyEntry{m_next++, record, 0, true});
}
} // namespace wl::headless
