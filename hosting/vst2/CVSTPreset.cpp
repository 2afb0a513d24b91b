/*
 * Names and selects one program of a hosted effect by sending opcodes through its caller; a null
 * effect gives an empty name and a failed Load.
 */
#include "hosting/vst2/CVSTPreset.h"

#include "hosting/vst2/CVSTEffectCaller.h"
#include "hosting/vst2/VSTEffectCheck.h"
#include "plugin/vst2/abi/Opcodes.h"

#include <cstring>

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

const char* CVSTPreset::GetName() const
{
    // Cleared first, so an effect that writes nothing yields an empty name and not the last one.
    std::memset(m_name, 0, sizeof m_name);
    if (m_effect)
        m_effect->Dispatch(effGetProgramNameIndexed, m_index, 0, m_name);
    m_name[sizeof m_name - 1] = '\0';
    return m_name;
}

bool CVSTPreset::Load()
{
    const AEffect* record = m_effect ? m_effect->GetEffect() : nullptr;
    // The count is read at each call because the effect may change it: with 16 programs, index 15
    // is selected and 16 refused.
    if (!record || m_index < 0 || m_index >= ReadVSTEffectCounts(*record).programs)
        return false;
    m_effect->Dispatch(effSetProgram, 0, m_index);
    return true;
}
} // namespace Orvik::Audio::VSTHost
