#pragma once

#include <atomic>
#include <cstdint>

namespace Orvik::System
{
// Sleeps while the word holds the expected value; returns on a wake, on a
// signal, or at once when the value differs. Callers test again.
void FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected);
// Wakes every thread sleeping on the word.
void FutexWakeAll(std::atomic<std::uint32_t>& word);
} // namespace Orvik::System
