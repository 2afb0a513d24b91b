#pragma once

#include "plugin/vst2/abi/AEffect.h"

#include <atomic>
#include <cstdint>

namespace Orvik::Audio::VSTHost
{
// Every call into a hosted effect. The effect is foreign code: a C++
// exception leaving it marks the instance failed, and a failed instance is
// never called again except for effClose when it is released. Calls after
// the failure answer 0.
class CVSTEffectCaller
{
public:
    explicit CVSTEffectCaller(OrvikExt::VSTPlugin::AEffect* effect) : m_effect(effect) {}
    CVSTEffectCaller(const CVSTEffectCaller&) = delete;
    CVSTEffectCaller& operator=(const CVSTEffectCaller&) = delete;

    OrvikExt::VSTPlugin::AEffect* GetEffect() const { return m_effect; }
    bool IsFailed() const { return m_failed.load(std::memory_order_acquire); }

    std::intptr_t Dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f);
    // False when the call failed now or before (the outputs are then unwritten).
    bool ProcessReplacing(float** inputs, float** outputs, std::int32_t frames);
    void SetParameter(std::int32_t index, float value);
    float GetParameter(std::int32_t index);
    // effClose, also for a failed instance; the effect is gone afterwards.
    void Close();

private:
    void MarkFailed() { m_failed.store(true, std::memory_order_release); }

    OrvikExt::VSTPlugin::AEffect* m_effect;
    std::atomic<bool> m_failed{false};
};
} // namespace Orvik::Audio::VSTHost
