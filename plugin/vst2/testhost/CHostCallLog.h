#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace OrvikExt::VSTHost
{
// One call of the effect into the host.
struct CHostCall
{
    std::int32_t opcode = 0;
    std::int32_t index = 0;
    std::intptr_t value = 0;
    float opt = 0.0f;
    // The text argument of audioMasterCanDo.
    std::string text;
    // The effect's initial delay when it called audioMasterIOChanged.
    std::int32_t initialDelay = 0;
    std::thread::id thread;
};

// The calls an effect made into the host, in order, from any thread. Calls
// within the reserved capacity are added without allocating (a call without
// text), so an audio thread's calls do not disturb allocation counts.
class CHostCallLog
{
public:
    void Reserve(std::size_t capacity);
    void Add(CHostCall call);
    std::vector<CHostCall> GetCalls() const;
    // The calls with the opcode.
    std::vector<CHostCall> GetCalls(std::int32_t opcode) const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<CHostCall> m_calls;
};
} // namespace OrvikExt::VSTHost
