/*
 * Selects a program by setting its parameter in the controller, under the guard, and then passing
 * the same value to the component handler.
 */
#include "hosting/vst3/CVST3Preset.h"

#include "hosting/vst3/CVST3Guard.h"

namespace Orvik::Audio::VST3Host
{
bool CVST3Preset::Load()
{
    if (!m_guard || m_id == OrvikExt::VST3::kNoParamId)
        return false;
    bool loaded = true;
    if (m_controller)
        loaded = m_guard->Run([&] { m_controller->setParamNormalized(m_id, m_value); });
    // Also runs when the guarded call failed; only that call decides the result.
    if (m_handler)
        m_handler->performEdit(m_id, m_value);
    return loaded;
}
} // namespace Orvik::Audio::VST3Host
