#pragma once

#include "plugin/IPreset.h"

namespace Orvik::Audio::VSTHost
{
class CVSTEffectCaller;

// One program of a hosted effect.
class CVSTPreset : public virtual Plugin::IPreset
{
public:
    CVSTPreset() = default;
    CVSTPreset(CVSTEffectCaller* effect, int index) : m_index(index), m_effect(effect) {}
    CVSTPreset(const CVSTPreset& other) = default;
    CVSTPreset& operator=(const CVSTPreset& other) = default;

    // The program's name as the effect gives it; valid until the next call.
    const char* GetName() const override;
    // Selects the program; false (and nothing) for an index the effect does
    // not have.
    bool Load() override;

private:
    int m_index = 0;
    CVSTEffectCaller* m_effect = nullptr;
    mutable char m_name[96] = {};
};
} // namespace Orvik::Audio::VSTHost
