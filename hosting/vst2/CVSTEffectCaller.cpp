/*
 * Forwards calls to the effect's function pointers and catches what they throw. Each call first
 * checks that the effect is still held and has not failed; a throw sets the failed flag, which
 * nothing here clears, so later calls return their zero or false answer without reaching the
 * effect. Close is the exception: it ignores the flag.
 */
#include "hosting/vst2/CVSTEffectCaller.h"

#include "plugin/vst2/abi/Opcodes.h"

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

std::intptr_t CVSTEffectCaller::Dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                         void* ptr, float opt)
{
    if (!m_effect || IsFailed())
        return 0;
    try
    {
        return m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt);
    }
    catch (...)
    {
        MarkFailed();
        return 0;
    }
}

bool CVSTEffectCaller::ProcessReplacing(float** inputs, float** outputs, std::int32_t frames)
{
    if (!m_effect || IsFailed())
        return false;
    try
    {
        m_effect->processReplacing(m_effect, inputs, outputs, frames);
        return true;
    }
    catch (...)
    {
        MarkFailed();
        return false;
    }
}

void CVSTEffectCaller::SetParameter(std::int32_t index, float value)
{
    // An effect without this entry is left alone and does not count as failed.
    if (!m_effect || IsFailed() || !m_effect->setParameter)
        return;
    try
    {
        m_effect->setParameter(m_effect, index, value);
    }
    catch (...)
    {
        MarkFailed();
    }
}

float CVSTEffectCaller::GetParameter(std::int32_t index)
{
    if (!m_effect || IsFailed() || !m_effect->getParameter)
        return 0.0f;
    try
    {
        return m_effect->getParameter(m_effect, index);
    }
    catch (...)
    {
        MarkFailed();
        return 0.0f;
    }
}

void CVSTEffectCaller::Close()
{
    if (!m_effect)
        return;
    AEffect* effect = m_effect;
    // Cleared before the call, so that a call made through this object during effClose finds no
    // effect, and a second Close does nothing.
    m_effect = nullptr;
    try
    {
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    catch (...)
    {
        MarkFailed();
    }
}
} // namespace Orvik::Audio::VSTHost
