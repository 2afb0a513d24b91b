#include "hosting/vst2/CVSTPluginAdapter.h"

#include "foundation/core/IMessageLog.h"
#include "hosting/vst2/VSTCategory.h"
#include "hosting/vst2/VSTEffectCheck.h"
#include "plugin/vst2/abi/Opcodes.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

CVSTPluginAdapter::CVSTPluginAdapter(AEffect* effect, Audio::PluginHost::PluginModule module,
                                     const char* fallbackName)
    : m_module(module)
{
    try
    {
        m_caller = std::make_unique<CVSTEffectCaller>(effect);
        m_link = CVSTAdapterLink::Acquire(*effect);
        effect->resvd2 = 0;
        m_caller->Dispatch(effOpen);
        const std::int32_t flags = ReadVSTEffectField(effect->flags);
        m_processor = std::make_unique<CVSTAudioProcessor>(*m_caller);
        m_presetFile = std::make_unique<CVSTPresetFile>(*m_caller);
        if (flags & effFlagsHasEditor)
            m_editor = std::make_unique<CVSTEditorAdapter>(*m_caller);
        m_link->Attach(m_processor.get(), m_editor.get());
        if (s_constructionFault)
            s_constructionFault();
        Describe(fallbackName, flags);
        const int programs = std::clamp(ReadVSTEffectCounts(*effect).programs, 0, kMaxVSTParamsOrPrograms);
        m_presets.GetElements().SetSize(programs, true);
        for (int index = 0; index < programs; ++index)
            m_presets.GetElements().GetData()[index] = CVSTPreset(m_caller.get(), index);
    }
    catch (...)
    {
        if (m_caller)
            Shut();
        else
        {
            CVSTEffectCaller(effect).Close();
            Audio::PluginHost::FreePluginModule(m_module);
        }
        throw;
    }
}

CVSTPluginAdapter::~CVSTPluginAdapter()
{
    Shut();
}

void CVSTPluginAdapter::Shut() noexcept
{
    // The effect's own threads may call the host until effClose ends them:
    // the editor closes for good first and the effect closes while the host
    // callback still reaches the processor and the editor adapter. The effect
    // itself may be freed by effClose, so its owner link is left as it is:
    // the record it points to stops answering for this adapter.
    if (m_editor)
        m_editor->CloseForGood();
    // An owner may release a running instance: it is switched off first.
    if (m_processor)
        m_processor->Stop();
    m_caller->Close();
    if (m_link && !m_link->Detach(kCallsInFlightBound))
    {
        LogKept();
        // What those calls reach stays, with the code they return to.
        m_link->Keep(std::move(m_processor));
        m_link->Keep(std::move(m_editor));
        m_link->Keep(std::move(m_caller));
        return;
    }
    if (m_link)
        m_link->Release();
    m_editor.reset();
    Audio::PluginHost::FreePluginModule(m_module);
}

void CVSTPluginAdapter::LogKept() const noexcept
{
    if (!m_log)
        return;
    try
    {
        const std::string line = "The plug-in \"" + std::string(m_info.GetName()) +
                                 "\" still calls the host a second after it was closed: it stays in memory.";
        m_log->Log(Core::IMessageLog::WarningLevel, line.c_str(), 0);
    }
    catch (const std::exception&)
    {
        // No memory even for the line.
    }
}

void CVSTPluginAdapter::Describe(const char* fallbackName, std::int32_t flags)
{
    char text[256] = {};
    m_caller->Dispatch(effGetEffectName, 0, 0, text);
    text[sizeof text - 1] = '\0';
    m_info.SetName(text[0] ? text : fallbackName);
    std::memset(text, 0, sizeof text);
    m_caller->Dispatch(effGetVendorString, 0, 0, text);
    text[sizeof text - 1] = '\0';
    m_info.SetVendor(text);
    m_info.SetCopyright(text);
    std::memset(text, 0, sizeof text);
    m_caller->Dispatch(effGetProductString, 0, 0, text);
    text[sizeof text - 1] = '\0';
    m_info.SetDescription(text);
    int category = VSTCategoryToProductCategory(m_caller->Dispatch(effGetPlugCategory));
    if (flags & effFlagsIsSynth)
        category = 1;
    m_info.SetCategory(category);
}

std::int32_t CVSTPluginAdapter::GetUniqueID() const
{
    return ReadVSTEffectField(m_caller->GetEffect()->uniqueID);
}
} // namespace Orvik::Audio::VSTHost
