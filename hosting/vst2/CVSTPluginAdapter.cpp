#include "hosting/vst2/CVSTPluginAdapter.h"

#include "hosting/vst2/VSTCategory.h"
#include "plugin/vst2/abi/Opcodes.h"

#include <algorithm>
#include <cstring>

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

namespace
{
void SetOwner(AEffect& effect, CVSTPluginAdapter* adapter)
{
    std::atomic_ref<std::intptr_t>(effect.resvd1)
        .store(reinterpret_cast<std::intptr_t>(adapter), std::memory_order_release);
}
} // namespace

CVSTPluginAdapter* GetOwningAdapter(AEffect* effect)
{
    if (!effect)
        return nullptr;
    return reinterpret_cast<CVSTPluginAdapter*>(
        std::atomic_ref<std::intptr_t>(effect->resvd1).load(std::memory_order_acquire));
}

CVSTPluginAdapter::CVSTPluginAdapter(AEffect* effect, Audio::PluginHost::PluginModule module,
                                     const char* fallbackName)
    : m_module(module), m_caller(effect)
{
    SetOwner(*effect, this);
    effect->resvd2 = 0;
    m_caller.Dispatch(effOpen);
    m_processor = std::make_unique<CVSTAudioProcessor>(m_caller);
    m_presetFile = std::make_unique<CVSTPresetFile>(m_caller);
    if (effect->flags & effFlagsHasEditor)
        m_editor = std::make_unique<CVSTEditorAdapter>(m_caller);
    m_ready.store(true, std::memory_order_release);
    Describe(fallbackName);
    int programs = std::max(effect->numPrograms, 0);
    m_presets.GetElements().SetSize(programs, true);
    for (int index = 0; index < programs; ++index)
        m_presets.GetElements().GetData()[index] = CVSTPreset(&m_caller, index);
}

CVSTPluginAdapter::~CVSTPluginAdapter()
{
    // The effect's own threads may call the host until effClose ends them:
    // the editor closes for good first and the effect closes while the host
    // callback still finds every member of this adapter. The effect itself
    // may be freed by effClose, so its link is left as it is; the adapter
    // stops answering for it before the editor adapter goes.
    if (m_editor)
        m_editor->CloseForGood();
    // An owner may release a running instance: it is switched off first.
    m_processor->Stop();
    m_caller.Close();
    m_ready.store(false, std::memory_order_release);
    m_editor.reset();
    Audio::PluginHost::FreePluginModule(m_module);
}

void CVSTPluginAdapter::Describe(const char* fallbackName)
{
    char text[256] = {};
    m_caller.Dispatch(effGetEffectName, 0, 0, text);
    text[sizeof text - 1] = '\0';
    m_info.SetName(text[0] ? text : fallbackName);
    std::memset(text, 0, sizeof text);
    m_caller.Dispatch(effGetVendorString, 0, 0, text);
    text[sizeof text - 1] = '\0';
    m_info.SetVendor(text);
    m_info.SetCopyright(text);
    std::memset(text, 0, sizeof text);
    m_caller.Dispatch(effGetProductString, 0, 0, text);
    text[sizeof text - 1] = '\0';
    m_info.SetDescription(text);
    int category = VSTCategoryToProductCategory(m_caller.Dispatch(effGetPlugCategory));
    if (m_caller.GetEffect()->flags & effFlagsIsSynth)
        category = 1;
    m_info.SetCategory(category);
}

std::int32_t CVSTPluginAdapter::GetUniqueID() const
{
    return m_caller.GetEffect()->uniqueID;
}
} // namespace Orvik::Audio::VSTHost
