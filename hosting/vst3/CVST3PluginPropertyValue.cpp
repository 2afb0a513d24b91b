/*
 * Holds a VST 3 plug-in either as a running instance or as its last known state, and moves between
 * the two. Loads end in SetPlugin: a null adapter saves the running instance's state and releases
 * it, a real one is installed and fed the kept state. Replacing an instance without losing its
 * state therefore takes two steps, null first, as in Reload and LoadFile. DeSerialize reads the
 * settings, finds the module through Resolve and Locate, loads it through LoadRestored and only
 * then reads the state, into the instance if one runs, otherwise into m_keptState.
 */
#include "hosting/vst3/CVST3PluginPropertyValue.h"

#include "foundation/coreutilities/Paths.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "hosting/CDpiUnawareScope.h"
#include "hosting/ModuleTrust.h"
#include "hosting/PluginRelocationCaches.h"
#include "hosting/PluginValueText.h"
#include "hosting/vst3/CVST3PluginAdapter.h"
#include "hosting/vst3/CVST3PluginFileChecker.h"
#include "hosting/vst3/VST3ModuleSearch.h"
#include "hosting/vst3/VST3PluginLoader.h"

#include <cstring>

namespace Orvik::Audio::VST3Host
{
using PluginHost::ReadText;
using PluginHost::TakeText;
using PluginHost::WithoutExtension;

// The kept state is copied in depth, so a clone can change or drop its own without touching the
// original's.
CVST3PluginPropertyValue::CVST3PluginPropertyValue(const CVST3PluginPropertyValue& other)
    : CModulePluginPropertyValue(other), m_classID(other.m_classID),
      m_keptState(other.m_keptState != nullptr ? std::make_unique<CVST3StateData>(*other.m_keptState)
                                               : nullptr),
      m_folders(other.m_folders)
{
}

CVST3PluginPropertyValue::~CVST3PluginPropertyValue()
{
    ReleasePlugin();
}

// The class is part of the key, so a record stored for one class is not found under another.
// DeSerialize also tries the plain key "plugin".
std::string CVST3PluginPropertyValue::StateKey(const FUID& classID)
{
    return "plugin" + classID.ToString();
}

const char* CVST3PluginPropertyValue::GetTypeId() const
{
    return Runtime::TTypeIdentity<CVST3PluginPropertyValue>::Id;
}

const void* CVST3PluginPropertyValue::GetInterface(const char* typeId) const
{
    return const_cast<CVST3PluginPropertyValue*>(this)->GetInterface(typeId);
}

// Ids are compared as text, not by address. The result is an untyped pointer to exactly this
// class, so a caller must cast it back to CVST3PluginPropertyValue and not to a base.
void* CVST3PluginPropertyValue::GetInterface(const char* typeId)
{
    if (typeId != nullptr && std::strcmp(typeId, Runtime::TTypeIdentity<CVST3PluginPropertyValue>::Id) == 0)
    {
        return this;
    }
    return CModulePluginPropertyValue::GetInterface(typeId);
}

bool CVST3PluginPropertyValue::IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const
{
    if (!CAudioPluginPropertyValue::IsEqual(other))
    {
        return false;
    }
    // Null when the other value is of a different type, which makes the two unequal.
    const auto* value = static_cast<const CVST3PluginPropertyValue*>(
        other.GetInterface(Runtime::TTypeIdentity<CVST3PluginPropertyValue>::Id));
    return value != nullptr && value->m_path == m_path && value->m_classID == m_classID &&
           value->m_autoScaleEditor == m_autoScaleEditor;
}

// The cast is unchecked: the caller must pass a CVST3PluginPropertyValue.
bool CVST3PluginPropertyValue::DescribesSamePlugin(const CAudioPluginPropertyValue& other) const
{
    const auto& value = static_cast<const CVST3PluginPropertyValue&>(other);
    return value.m_path == m_path && value.m_classID == m_classID;
}

System::CStringList CVST3PluginPropertyValue::GetPluginFolders() const
{
    // Tests whether folders were set, not whether the text is empty: SetPluginFolders("") replaces
    // the default folders too.
    return SplitVST3Folders(m_folders ? m_folders->c_str() : GetDefaultVST3PluginsFolder());
}

// An empty record, as SetPlugin may create, has no "version" and does not count as state.
bool CVST3PluginPropertyValue::HasKeptState() const
{
    return m_keptState != nullptr && m_keptState->GetValues().HasValue("version");
}

bool CVST3PluginPropertyValue::LoadPlugin(const char* path, const FUID& classID)
{
    std::unique_ptr<CVST3PluginAdapter> adapter;
    {
        // The scope covers the load alone and ends before SetPlugin runs.
        PluginHost::CDpiUnawareScope unaware(m_autoScaleEditor);
        adapter = LoadVST3Plugin(path, classID, m_log);
    }
    if (!(classID == m_classID))
    {
        if (adapter != nullptr)
        {
            // The kept state belongs to the previous class and has to go before SetPlugin, which
            // would feed it to the new instance. After a failed load it stays.
            m_keptState.reset();
        }
        m_name.clear();
    }
    SetPlugin(std::move(adapter), path, classID);
    return GetPlugin() != nullptr;
}

void CVST3PluginPropertyValue::SetPlugin(std::unique_ptr<CVST3PluginAdapter> adapter, const char* path,
                                         const FUID& classID)
{
    if (adapter == nullptr)
    {
        if (m_keptState == nullptr)
        {
            m_keptState = std::make_unique<CVST3StateData>();
        }
        // State is taken only from a healthy instance of the same class; otherwise one class's
        // state would be filed under another, or a failed plug-in would be called again.
        if (GetPlugin() != nullptr && classID == m_classID && !HasPluginFailed())
        {
            Serialization::CMemDataObject record;
            bool written = false;
            CallPlugin([&](Plugin::IAudioPlugin& plugin) { written = plugin.Serialize(record); });
            // The kept state is replaced only after a successful write, so a failing Serialize
            // leaves the earlier one in place.
            if (written)
            {
                m_keptState = std::make_unique<CVST3StateData>();
                m_keptState->DeSerialize(record);
            }
        }
    }
    m_path = path != nullptr ? path : "";
    m_classID = classID;
    // Must follow the saving above, which still needs the instance. Path and class are set even
    // without an adapter, so a plug-in that is not running can still be stored.
    ReleasePlugin();
    if (adapter == nullptr)
    {
        return;
    }
    m_name = adapter->GetInfo().GetName();
    const bool keptState = HasKeptState();
    // Fetched before release() empties the adapter pointer; the processor is still needed after
    // the base has taken the instance over.
    auto& processor = adapter->GetProcessor();
    CAudioPluginPropertyValue::SetPlugin(adapter.release());
    if (GetRequestedSetup().sampleRate > 0.0)
    {
        PrepareProcessor(!keptState);
        LogCutLatency(processor.GetLatencyBound());
    }
    // The state goes in after the processor was prepared. Afterwards the instance is the holder of
    // the state, and the kept copy is dropped.
    if (keptState)
    {
        CallPlugin([&](Plugin::IAudioPlugin& plugin) { plugin.DeSerialize(m_keptState->GetValues()); });
    }
    m_keptState.reset();
}

bool CVST3PluginPropertyValue::Reload()
{
    // Asked before SetPlugin lets the instance go. A module that was running goes straight to
    // LoadPlugin; one that was not has to pass the check in LoadRestored.
    const bool ran = GetPlugin() != nullptr;
    SetPlugin(nullptr, m_path.c_str(), m_classID);
    if (!ran)
    {
        return LoadRestored(m_path, m_classID);
    }
    return LoadPlugin(m_path.c_str(), m_classID);
}

bool CVST3PluginPropertyValue::LoadFile(const char* path)
{
    // Loaded before anything is changed: on failure the current instance, path and state stay as
    // they were.
    std::unique_ptr<CVST3PluginAdapter> adapter = LoadVST3Plugin(path, m_classID, m_log);
    if (adapter == nullptr)
    {
        return false;
    }
    // The null call moves the old instance's state into m_keptState, and the next call hands it to
    // the new adapter.
    SetPlugin(nullptr, m_path.c_str(), m_classID);
    SetPlugin(std::move(adapter), path, m_classID);
    return true;
}

bool CVST3PluginPropertyValue::LoadRestored(const std::string& path, const FUID& classID)
{
    if (!IsVST3Module(path) || !PluginHost::MayRestoreModule(path.c_str(), GetPluginFolders()))
    {
        if (IsVST3Module(path))
        {
            Log("The VST 3 module \"" + path +
                "\" lies outside the plug-in folders and was not chosen by the user: it is not loaded.");
        }
        // The refused path and class are still recorded, so saving the value again does not lose
        // them.
        SetPlugin(nullptr, path.c_str(), classID);
        return false;
    }
    return LoadPlugin(path.c_str(), classID);
}

// With folders "/a" and "/b" and path "x/Foo.vst3", "/a/x/Foo.vst3" is tried, then
// "/b/x/Foo.vst3". If neither is a module the answer is "/a/x/Foo.vst3", which gives Locate a full
// path to search for.
std::string CVST3PluginPropertyValue::Resolve(const std::string& path, const System::CStringList& folders)
{
    std::string first;
    for (int index = 0; index < folders.GetCount(); ++index)
    {
        Core::CCharString joined((std::string(folders.GetAt(index)) + "/" + path).c_str());
        System::NormalizePath(joined);
        if (IsVST3Module(joined.GetCString()))
        {
            return joined.GetCString();
        }
        if (index == 0)
        {
            first = joined.GetCString();
        }
    }
    return folders.IsEmpty() ? path : first;
}

std::string CVST3PluginPropertyValue::Locate(const std::string& candidate, const FUID& classID,
                                             const System::CStringList& folders) const
{
    // An existing module is returned wherever it lies; whether it may run is decided in
    // LoadRestored.
    if (IsVST3Module(candidate))
    {
        return candidate;
    }
    PluginHost::CPluginRelocationCache& cache = PluginHost::GetVST3RelocationCache();
    Core::CCharString cached;
    // A cached place counts only while a module is still there and lies inside the present
    // folders, as both may have changed since it was stored.
    if (cache.TryGet(Core::CCharString(candidate.c_str()), cached) && IsVST3Module(cached.GetCString()) &&
        PluginHost::IsModuleInsideFolders(cached.GetCString(), folders))
    {
        return cached.GetCString();
    }
    const std::string name = TakeText(System::GetFileName(candidate.c_str()));
    if (name.empty() || folders.IsEmpty())
    {
        return {};
    }
    std::string found = FindVST3Module(folders, name, nullptr, m_log);
    if (found.empty())
    {
        // The second, wider search runs only when the exact name gave nothing; the checker gets
        // the class to look for.
        CVST3PluginFileChecker checker(candidate.c_str(), classID);
        found = FindVST3Module(folders, name, &checker, m_log);
    }
    if (!found.empty() && !PluginHost::IsModuleInsideFolders(found.c_str(), folders))
    {
        return {};
    }
    return found;
}

bool CVST3PluginPropertyValue::Serialize(Serialization::IWriteDataStream& stream) const
{
    WriteProcessingSettings(stream);
    stream.WriteString("type", "vst3");
    Core::CCharString path(m_path.c_str());
    System::ToForwardSlashes(path);
    GetPluginFolders().FindPath(path);
    // DeSerialize appends "." and the extension again, so the path must be stored without it.
    stream.WriteString("path", WithoutExtension(path.GetCString()).c_str());
    const std::string id = m_classID.ToString();
    stream.WriteString("pluginID", id.c_str());
    const bool kept = HasKeptState();
    WriteStateAndName(stream, StateKey(m_classID), kept ? m_keptState.get() : nullptr);
    return true;
}

bool CVST3PluginPropertyValue::ReadInstanceState(const Serialization::IReadDataStream& stream,
                                                 const char* name)
{
    // Either the running instance takes the state at once, or it is kept until SetPlugin installs
    // an adapter.
    if (GetPlugin() != nullptr)
    {
        bool read = false;
        CallPlugin([&](Plugin::IAudioPlugin& plugin) { read = stream.ReadObject(name, plugin); });
        return read;
    }
    if (m_keptState == nullptr)
    {
        m_keptState = std::make_unique<CVST3StateData>();
    }
    return stream.ReadObject(name, *m_keptState);
}

bool CVST3PluginPropertyValue::DeSerialize(const Serialization::IReadDataStream& stream)
{
    bool routingChanged = false;
    bool oversamplingChanged = false;
    if (!ReadProcessingSettings(stream, routingChanged, oversamplingChanged))
    {
        return false;
    }
    const bool partial = stream.GetFlag();
    bool changed = routingChanged || oversamplingChanged;
    // In a partial read the present value is the starting point; in a full read it is false, so
    // old settings do not leak into the restored value. The class below follows the same rule.
    bool autoScale = partial && m_autoScaleEditor;
    stream.ReadBool("autoScaleEditor", autoScale);
    if (autoScale != m_autoScaleEditor)
    {
        m_autoScaleEditor = autoScale;
        changed = true;
    }

    FUID classID = partial ? m_classID : FUID();
    std::string idText;
    const bool hasID = ReadText(stream, "pluginID", idText);
    if (hasID)
    {
        classID.FromString(idText.c_str());
    }
    std::string stored;
    const bool hasPath = ReadText(stream, "path", stored);
    std::string candidate = m_path;
    const System::CStringList folders = GetPluginFolders();
    if (hasPath)
    {
        // Paths written on Windows use '\'; ".." folds only after the join.
        Core::CCharString path((stored + "." + GetVST3PluginFileExtension()).c_str());
        System::ToForwardSlashes(path);
        candidate = path.GetCString();
        if (System::IsAbsolutePath(candidate.c_str()))
        {
            System::NormalizePath(path);
            candidate = path.GetCString();
        }
        else
        {
            candidate = Resolve(candidate, folders);
        }
    }
    // Nothing is loaded when path and class are those already held, so a stream that changes only
    // settings or state keeps the running instance.
    if ((hasPath || hasID) && (candidate != m_path || !(classID == m_classID)))
    {
        const std::string found = Locate(candidate, classID, folders);
        // A module found elsewhere is remembered once it held the class.
        if (LoadRestored(found.empty() ? candidate : found, classID) && !found.empty() && found != candidate)
        {
            PluginHost::GetVST3RelocationCache().Insert(Core::CCharString(candidate.c_str()),
                                                        Core::CCharString(found.c_str()));
        }
        // The load has already worked with the new settings, so the Reload below would only repeat
        // it.
        changed = false;
    }
    if (GetPlugin() != nullptr && changed && GetRequestedSetup().sampleRate > 0.0)
    {
        Reload();
    }

    // A partial stream may carry state without the "savedState" flag, so there the state is tried
    // by default.
    bool saved = partial;
    const bool hasSaved = stream.ReadBool("savedState", saved);
    bool stateRead = true;
    // Has to come after the load: m_classID, and with it the key, is the new one by now, and the
    // state reaches the new instance instead of the replaced one.
    if (saved && !ReadInstanceState(stream, StateKey(m_classID).c_str()))
    {
        stateRead = ReadInstanceState(stream, "plugin");
    }

    // Read last, so that a stored name wins over the one SetPlugin took from the adapter.
    if (!ReadText(stream, "pluginName", m_name) && !partial)
    {
        m_name.clear();
    }
    // A full read needs path, class and flag, and the state if the flag promises one. False does
    // not undo what was already applied.
    return partial || (hasPath && hasID && hasSaved && stateRead);
}
} // namespace Orvik::Audio::VST3Host
