/*
 * Walks the classes of one module's factory and stops at each whose category is the audio-effect
 * one. Reset opens the module and fetches the factory as needed, then lets Next search from the
 * class after m_index. Once a guarded search fails, m_failed blocks further factory calls until
 * Close clears it.
 */
#include "hosting/vst3/CVST3ShellIterator.h"

#include "hosting/vst3/CVST3Guard.h"
#include "hosting/vst3/VST3Module.h"
#include "hosting/vst3/VST3Strings.h"

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

void CVST3ShellIterator::Reset()
{
    m_index = -1;
    if (!m_module)
        m_module = OpenVST3Module(m_path.c_str());
    if (m_module && !m_factory && !m_failed)
        m_factory = GetVST3Factory(m_module, m_path.c_str());
    Next();
}

void CVST3ShellIterator::Next()
{
    const int32 from = m_index + 1;
    m_index = -1;
    if (!m_factory || m_failed)
        return;
    CVST3Guard guard;
    guard.Run(
        [&]
        {
            const int32 classes = m_factory->countClasses();
            for (int32 index = from; index < classes && index < kMaxVST3Classes; ++index)
            {
                PClassInfo info{};
                if (m_factory->getClassInfo(index, &info) == kResultOk &&
                    FieldText(info.category, sizeof info.category) == kVstAudioEffectClass)
                {
                    m_info = info;
                    m_index = index;
                    return;
                }
            }
        });
    if (guard.IsFailed())
    {
        m_failed = true;
        m_index = -1;
        // Given up without a release, so that a factory that failed is not called again.
        m_factory.Detach();
    }
}

void CVST3ShellIterator::Close()
{
    CVST3Guard guard;
    // The factory goes before the module, because its code lives there.
    guard.Run([&] { m_factory.Reset(); });
    if (guard.IsFailed())
        m_factory.Detach();
    CloseVST3Module(m_module);
    m_module = nullptr;
    m_index = -1;
    m_failed = false;
}
} // namespace Orvik::Audio::VST3Host
