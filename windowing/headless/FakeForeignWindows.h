#pragma once

#include "windowing/core/Backend.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace wl::headless
{
// A key the layer handed to a foreign window.
struct ForwardedKey
{
    std::uint64_t nativeId = 0;
    KeyEvent key;
};

// Native windows of "another program" (a host) for headless tests, each its
// own top-level window. Their moves and their end reach the layer at its next
// pump; the keys forwarded to them are recorded.
class FakeForeignWindows
{
public:
    std::uint64_t Create(RECT rect);
    void Move(std::uint64_t nativeId, RECT rect);
    void Destroy(std::uint64_t nativeId);
    // Whether the window has the keyboard focus of its program.
    void SetActive(std::uint64_t nativeId, bool active);

    bool Find(std::uint64_t nativeId, ForeignInfo& info);
    void TakeEvents(std::vector<ForeignEvent>& events);
    void RecordForwardedKey(std::uint64_t nativeId, const KeyEvent& key);
    std::vector<ForwardedKey> ForwardedKeys();
    void Reset();

private:
    struct Window
    {
        RECT rect;
        bool active = false;
    };

    std::mutex m_mutex;
    std::map<std::uint64_t, Window> m_windows;
    std::vector<ForeignEvent> m_events;
    std::vector<ForwardedKey> m_forwarded;
    std::uint64_t m_next = 0x400001;
};
} // namespace wl::headless
