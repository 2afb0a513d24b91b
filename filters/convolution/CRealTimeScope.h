#pragma once

#include <cstdint>

namespace Orvik::Audio::DSP::Filters
{
// Marks the calling thread as running an audio block while the scope lives
// (scopes nest). Objects that the audio thread must never free report a
// destruction inside such a scope, so that a breach can be seen; background
// tail stages report a run inside one.
class CRealTimeScope
{
public:
    CRealTimeScope();
    CRealTimeScope(const CRealTimeScope&) = delete;
    CRealTimeScope& operator=(const CRealTimeScope&) = delete;
    ~CRealTimeScope();

    static bool IsActive();
    // Called by such destructors: counts the destruction when the calling
    // thread is inside a scope.
    static void CheckDestruction();
    // Destructions counted so far, on every thread.
    static std::uint64_t GetDestructionCount();
    // Called by a convolver's background tail stage: counts the stage when
    // it runs inside a scope (the audio thread did the work itself).
    static void CheckTailStage();
    static std::uint64_t GetTailStageCount();
};
} // namespace Orvik::Audio::DSP::Filters
