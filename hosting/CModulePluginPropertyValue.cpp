/*
 * Gives module-loaded plug-in values their shared behaviour: naming, editor scaling, interface
 * look-up, the tail of the stored form and warnings. Questions to the live plug-in go through
 * CallPlugin, with the stored members or a kept state as the fallback. The stored form and the
 * latency warning both take their name from GetPluginName, so they follow the same order of
 * fallbacks.
 */
#include "hosting/CModulePluginPropertyValue.h"

#include "foundation/core/IMessageLog.h"
#include "foundation/coreutilities/Paths.h"
#include "hosting/PluginValueText.h"

#include <cstring>

namespace Orvik::Audio::PluginHost
{
Core::CCharString CModulePluginPropertyValue::GetPluginName() const
{
    std::string name = m_name;
    // The stored name stands unless the call replaces it. A plug-in that reports an empty name
    // replaces it too, so the next choice is then the file name, not m_name.
    CallPlugin([&](Plugin::IAudioPlugin& plugin) { name = plugin.GetInfo().GetName(); });
    if (name.empty())
    {
        name = TakeText(System::GetFileNameWithoutExtension(m_path.c_str()));
    }
    return Core::CCharString(name.c_str());
}

void CModulePluginPropertyValue::SetAutoScaleEditor(bool autoScale)
{
    if (autoScale != m_autoScaleEditor)
    {
        // Stored before Reload, so that the reload already runs with the new value; setting the
        // same value again costs no reload.
        m_autoScaleEditor = autoScale;
        Reload();
    }
}

const void* CModulePluginPropertyValue::GetInterface(const char* typeId) const
{
    return const_cast<CModulePluginPropertyValue*>(this)->GetInterface(typeId);
}

void* CModulePluginPropertyValue::GetInterface(const char* typeId)
{
    if (typeId != nullptr && std::strcmp(typeId, Runtime::TTypeIdentity<IPluginEditorScaling>::Id) == 0)
    {
        // The cast is needed because the result travels as void*: the interface is a virtual base,
        // and its address may differ from that of the whole object.
        return static_cast<IPluginEditorScaling*>(this);
    }
    if (typeId != nullptr && std::strcmp(typeId, Runtime::TTypeIdentity<CModulePluginPropertyValue>::Id) == 0)
    {
        return this;
    }
    return CAudioPluginPropertyValue::GetInterface(typeId);
}

void CModulePluginPropertyValue::WriteStateAndName(Serialization::IWriteDataStream& stream,
                                                   const std::string& key,
                                                   const Serialization::ISerialize* kept) const
{
    // A failed instance counts as not running, so the kept state is written in its place. With
    // neither, savedState is false and no object is written under the key.
    const bool running = GetPlugin() != nullptr && !HasPluginFailed();
    stream.WriteBool("savedState", running || kept != nullptr);
    if (running)
    {
        CallPlugin([&](Plugin::IAudioPlugin& plugin) { stream.WriteObject(key.c_str(), plugin); });
    }
    else if (kept != nullptr)
    {
        stream.WriteObject(key.c_str(), *kept);
    }
    stream.WriteString("pluginName", GetPluginName().GetCString());
    stream.WriteBool("autoScaleEditor", m_autoScaleEditor);
}

void CModulePluginPropertyValue::Log(const std::string& line) const
{
    if (m_log != nullptr)
    {
        m_log->Log(Core::IMessageLog::WarningLevel, line.c_str(), 0);
    }
}

void CModulePluginPropertyValue::LogCutLatency(CHostedLatency& latency) const
{
    // Taking the cut also clears it, so one cut gives one warning; -1 means nothing was cut since
    // the last call.
    const std::int64_t reported = latency.TakeCut();
    if (reported >= 0)
    {
        Log("The plug-in \"" + std::string(GetPluginName().GetCString()) + "\" reports a latency of " +
            std::to_string(reported) + " samples; " + std::to_string(latency.GetLastUsed()) +
            " are used, the most that " + std::to_string(int(CHostedLatency::kMaxSeconds)) + " s and " +
            std::to_string(CHostedLatency::kMaxBypassBytes >> 20) + " MiB of bypass lines allow.");
    }
}
} // namespace Orvik::Audio::PluginHost
