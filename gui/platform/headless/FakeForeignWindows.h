#pragma once

#include "gui/platform/core/Backend.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace wl::headless
{
// Native windows of "another program" (a host) for headless tests. Their
// moves and their end reach the layer at its next pump.
class FakeForeignWindows
{
public:
    std::uint64_t Create(RECT rect);
    void Move(std::uint64_t nativeId, RECT rect);
    void Destroy(std::uint64_t nativeId);

    bool Find(std::uint64_t nativeId, RECT& rect);
    void TakeEvents(std::vector<ForeignEvent>& events);
    void Reset();

private:
    std::mutex m_mutex;
    std::map<std::uint64_t, RECT> m_windows;
    std::vector<ForeignEvent> m_events;
    std::uint64_t m_next = 0x400001;
};
} // namespace wl::headless
