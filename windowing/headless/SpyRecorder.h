#pragma once

#include "windowing/core/MessageSpy.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace wl::headless
{
// One expected dispatch: the window's name and the message, and optionally
// the depth, parameters and kind.
struct SpyExpectation
{
    std::string window;
    UINT message = 0;
    std::optional<int> depth;
    std::optional<WPARAM> wParam;
    std::optional<LPARAM> lParam;
    std::optional<MessageKind> kind;
};

// A dispatch as recorded, with its sequence number and the procedure's answer.
struct SpyEntry
{
    std::uint64_t sequence = 0;
    DispatchRecord record;
    LRESULT result = 0;
    bool purged = false;
};

// Records every dispatch and purge of the process while installed.
class SpyRecorder : public IMessageSpy
{
public:
    // Installs the recorder as the layer's spy; the destructor removes it.
    SpyRecorder();
    ~SpyRecorder() override;
    SpyRecorder(const SpyRecorder&) = delete;
    SpyRecorder& operator=(const SpyRecorder&) = delete;

    std::vector<SpyEntry> Entries();
    void Clear();
    // Whether the expectations occur in order as a subsequence of the
    // dispatches (purges are not matched); on failure the explanation names
    // the first expectation not found.
    bool ExpectInOrder(const std::vector<SpyExpectation>& expected, std::string* explanation = nullptr);
    // Dispatches of a message to a named window (purges not counted).
    int Count(const std::string& window, UINT message);
    // One line per entry, for failure messages.
    std::string Describe();

    std::uint64_t OnDispatch(const DispatchRecord& record) override;
    void OnReturned(std::uint64_t dispatch, LRESULT result) override;
    void OnPurged(const DispatchRecord& record) override;

private:
    std::mutex m_mutex;
    std::vector<SpyEntry> m_entries;
    std::uint64_t m_next = 0;
};
} // namespace wl::headless
