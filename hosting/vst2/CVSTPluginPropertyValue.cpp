/*
 * Holds one VST 2 plug-in of a project by module path and unique ID, with the running instance or,
 * while none runs, its last known state. Loads and failed loads alike end in SetPlugin, which
 * takes an adapter or null: null parks the state in m_keptState, and a later adapter gets it back.
 * DeSerialize settles path and ID first, finding a moved module through Locate, then loads, and
 * reads the instance state last, because the state's key is made from the ID the load settled.
 */
#include "hosting/vst2/CVSTPluginPropertyValue.h"

#include "foundation/core/CScopedLock.h"
#include "foundation/core/MTRefCountItem.h"
#include "foundation/core/OwnedPtr.h"
#include "foundation/coreutilities/Paths.h"
#include "foundation/runtime/INamedObjectsFactory.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "hosting/CDpiUnawareScope.h"
#include "hosting/ModuleTrust.h"
#include "hosting/PluginRelocationCaches.h"
#include "hosting/PluginValueText.h"
#include "hosting/modules/CPluginFolderWalk.h"
#include "hosting/vst2/CVSTPluginAdapter.h"
#include "hosting/vst2/CVSTPluginFileChecker.h"
#include "hosting/vst2/VSTPluginFolders.h"
#include "hosting/vst2/VSTPluginLoader.h"

#include <sys/stat.h>

#include <cstring>

namespace Orvik::Audio::VSTHost
{
using PluginHost::ReadText;
using PluginHost::TakeText;
using PluginHost::WithoutExtension;

namespace
{
constexpr const char* kFolderSettingNames[] = {"vst_plugins_paths", "vst_plugins_paths_x64",
                                               "vst_plugins_path", "vst_plugins_path_x64"};

// Relative paths name no module: they never resolve against the working folder.
bool IsRegularFile(const std::string& path)
{
    struct stat info
    {
    };
    // The absolute check comes first, so a relative path never reaches stat. A link to a regular
    // file counts, since stat follows links.
    return System::IsAbsolutePath(path.c_str()) && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The first file the search accepts inside the folders, through the plug-in
// folder walk (links leading out of them are not followed to a result).
std::string FindInFolders(const System::CStringList& folders, const std::string& name,
                          System::IFindFileCheck* check, Core::IMessageLog* log)
{
    using PluginHost::CPluginFolderWalk;
    std::string found;
    CPluginFolderWalk walk(
        [&](const std::string& folder, const std::string& candidate, bool isFolder)
        {
            if (isFolder)
            {
                return CPluginFolderWalk::EStep::kEnter;
            }
            // Without a checker only the exact file name is accepted; with one, the checker alone
            // decides and the name is not compared.
            const bool accepted =
                check != nullptr ? check->Check(folder.c_str(), candidate.c_str()) : candidate == name;
            const std::string path = folder + "/" + candidate;
            // A match that leads outside the folders does not end the walk: a later file may still
            // be the one.
            if (!accepted || !PluginHost::IsModuleInsideFolders(path.c_str(), folders))
            {
                return CPluginFolderWalk::EStep::kNext;
            }
            found = path;
            return CPluginFolderWalk::EStep::kStop;
        },
        log);
    // Folders are searched in their listed order, and the first hit ends the search.
    for (int index = 0; index < folders.GetCount() && found.empty(); ++index)
    {
        walk.Walk(folders.GetAt(index));
    }
    return found;
}

} // namespace

// The copy gets its own kept state, so restoring one value does not empty the other. The folder
// setting is shared.
CVSTPluginPropertyValue::CVSTPluginPropertyValue(const CVSTPluginPropertyValue& other)
    : CModulePluginPropertyValue(other), m_pluginID(other.m_pluginID), m_folderSetting(other.m_folderSetting),
      m_keptState(other.m_keptState != nullptr ? std::make_unique<CVSTStateData>(*other.m_keptState)
                                               : nullptr)
{
    // The destructor of each copy releases the setting, so each must hold its own reference.
    if (m_folderSetting != nullptr)
    {
        m_folderSetting->AddRef();
    }
}

CVSTPluginPropertyValue::~CVSTPluginPropertyValue()
{
    ReleasePlugin();
    DisconnectPreferences();
}

std::string CVSTPluginPropertyValue::StateKey(std::int32_t pluginID)
{
    // The cast keeps a minus sign out of the key: an ID of -1 gives "plugin4294967295".
    return "plugin" + std::to_string(static_cast<std::uint32_t>(pluginID));
}

const char* CVSTPluginPropertyValue::GetTypeId() const
{
    return Runtime::TTypeIdentity<CVSTPluginPropertyValue>::Id;
}

const void* CVSTPluginPropertyValue::GetInterface(const char* typeId) const
{
    return const_cast<CVSTPluginPropertyValue*>(this)->GetInterface(typeId);
}

void* CVSTPluginPropertyValue::GetInterface(const char* typeId)
{
    if (typeId != nullptr && std::strcmp(typeId, Runtime::TTypeIdentity<CVSTPluginPropertyValue>::Id) == 0)
    {
        return this;
    }
    return CModulePluginPropertyValue::GetInterface(typeId);
}

bool CVSTPluginPropertyValue::IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const
{
    if (!CAudioPluginPropertyValue::IsEqual(other))
    {
        return false;
    }
    // The interface query yields null for a value of another type, which then compares as unequal.
    const auto* value = static_cast<const CVSTPluginPropertyValue*>(
        other.GetInterface(Runtime::TTypeIdentity<CVSTPluginPropertyValue>::Id));
    return value != nullptr && value->m_path == m_path && value->m_pluginID == m_pluginID &&
           value->m_autoScaleEditor == m_autoScaleEditor;
}

// The caller must pass a value of this very class, as the cast is not checked. The editor scaling
// is left out here, while IsEqual counts it.
bool CVSTPluginPropertyValue::DescribesSamePlugin(const CAudioPluginPropertyValue& other) const
{
    const auto& value = static_cast<const CVSTPluginPropertyValue&>(other);
    return value.m_path == m_path && value.m_pluginID == m_pluginID;
}

void CVSTPluginPropertyValue::ConnectPreferences(const Runtime::INamedObjectsFactory* preferences)
{
    if (m_folderSetting != nullptr || preferences == nullptr)
    {
        return;
    }
    // The order of the names is their priority: the first setting the factory can create is used
    // and the rest are not asked for.
    for (const char* name : kFolderSettingNames)
    {
        auto* setting = static_cast<DataModel::IConstCaptureString*>(
            preferences->Create(name, Runtime::TTypeIdentity<DataModel::IConstCaptureString>::Id, nullptr));
        if (setting != nullptr)
        {
            m_folderSetting =
                new Core::MTRefCountItem<DataModel::IConstCaptureString&,
                                         Core::OwnedPtr<DataModel::IConstCaptureString>>(setting);
            return;
        }
    }
}

void CVSTPluginPropertyValue::DisconnectPreferences()
{
    if (m_folderSetting != nullptr)
    {
        m_folderSetting->Release();
        m_folderSetting = nullptr;
    }
}

System::CStringList CVSTPluginPropertyValue::GetPluginFolders() const
{
    std::string text;
    if (m_folderSetting != nullptr)
    {
        // The text is copied while the lock is held, because the pointer belongs to the setting.
        Core::CScopedLock guard(m_lock);
        const char* value = m_folderSetting->Get().GetValue();
        text = value != nullptr ? value : "";
    }
    // An unset or empty setting falls back to the default folder.
    if (text.empty())
    {
        text = GetCachedDefaultVSTPluginsFolder();
    }
    return SplitPluginFolders(text.c_str(), m_log);
}

bool CVSTPluginPropertyValue::LoadPlugin(const char* path, std::int32_t pluginID)
{
    std::unique_ptr<CVSTPluginAdapter> adapter;
    {
        // The scope covers just the load and ends before the adapter is handed on.
        PluginHost::CDpiUnawareScope unaware(m_autoScaleEditor);
        adapter = LoadVSTPlugin(path, pluginID, m_log);
    }
    // The loaded effect's own ID wins over the requested one, so a request with ID 0 ends with the
    // real ID. State and name of a different plug-in are dropped before SetPlugin could apply
    // them.
    const std::int32_t effective = adapter != nullptr ? adapter->GetUniqueID() : pluginID;
    if (adapter != nullptr && effective != m_pluginID)
    {
        m_keptState.reset();
    }
    if (effective != m_pluginID)
    {
        m_name.clear();
    }
    SetPlugin(std::move(adapter), path, effective);
    return GetPlugin() != nullptr;
}

void CVSTPluginPropertyValue::SetPlugin(std::unique_ptr<CVSTPluginAdapter> adapter, const char* path,
                                        std::int32_t pluginID)
{
    if (adapter == nullptr)
    {
        // Without an instance there is always a kept state object, even an empty one, so that
        // ReadInstanceState has a place to read a record into.
        if (m_keptState == nullptr)
        {
            m_keptState = std::make_unique<CVSTStateData>();
        }
        // The running instance is asked for its state before ReleasePlugin destroys it, and only
        // if the ID stays the same. If it cannot write its record, the earlier kept state remains.
        if (GetPlugin() != nullptr && pluginID == m_pluginID)
        {
            Serialization::CMemDataObject record;
            bool written = false;
            CallPlugin([&](Plugin::IAudioPlugin& plugin) { written = plugin.Serialize(record); });
            if (written)
            {
                m_keptState = std::make_unique<CVSTStateData>();
                m_keptState->DeSerialize(record);
            }
        }
    }
    m_path = path != nullptr ? path : "";
    m_pluginID = pluginID;
    ReleasePlugin();
    if (adapter == nullptr)
    {
        return;
    }
    m_pluginID = adapter->GetUniqueID();
    m_name = adapter->GetInfo().GetName();
    adapter->SetMessageLog(m_log);
    // Taken before release() empties the pointer; the processor itself stays where it is, owned by
    // the adapter.
    auto& processor = adapter->GetProcessor();
    CAudioPluginPropertyValue::SetPlugin(adapter.release());
    // A sample rate of 0 means no setup was requested yet, so there is nothing to prepare.
    if (GetRequestedSetup().sampleRate > 0.0)
    {
        PrepareProcessor(m_keptState == nullptr);
        LogCutLatency(processor.GetLatencyBound());
    }
    // The kept state is applied once, after the processor was prepared, and then dropped: while an
    // instance runs, it alone holds the state.
    if (m_keptState != nullptr)
    {
        CallPlugin([&](Plugin::IAudioPlugin& plugin) { plugin.DeSerialize(m_keptState->GetValues()); });
        m_keptState.reset();
    }
}

bool CVSTPluginPropertyValue::Reload()
{
    // Read before SetPlugin(nullptr), which parks the state and releases the instance. A plug-in
    // that was running is loaded again directly; otherwise the path goes through the checks of
    // LoadRestored first.
    const bool ran = GetPlugin() != nullptr;
    SetPlugin(nullptr, m_path.c_str(), m_pluginID);
    if (!ran)
    {
        return LoadRestored(m_path, m_pluginID);
    }
    return LoadPlugin(m_path.c_str(), m_pluginID);
}

bool CVSTPluginPropertyValue::LoadFile(const char* path)
{
    std::unique_ptr<CVSTPluginAdapter> adapter = LoadVSTPlugin(path, m_pluginID, m_log);
    // On a failed load or another ID the new adapter is destroyed, and path, state and any running
    // instance stay as they were.
    if (adapter == nullptr || adapter->GetUniqueID() != m_pluginID)
    {
        return false;
    }
    SetPlugin(std::move(adapter), path, m_pluginID);
    return true;
}

bool CVSTPluginPropertyValue::LoadRestored(const std::string& path, std::int32_t pluginID)
{
    if (!IsRegularFile(path) || !PluginHost::MayRestoreModule(path.c_str(), GetPluginFolders()))
    {
        if (IsRegularFile(path))
        {
            Log("The VST 2 module \"" + path +
                "\" lies outside the plug-in folders and was not chosen by the user: it is not loaded.");
        }
        // Path and ID are taken over even though nothing is loaded, so saving the project again
        // does not lose them.
        SetPlugin(nullptr, path.c_str(), pluginID);
        return false;
    }
    return LoadPlugin(path.c_str(), pluginID);
}

// Tries the cheapest answer first: the file itself, the cached new place, the exact name in the
// folders, then a similar name. Empty means nothing was found. The result is only a file: the
// caller must still check its place and the plug-in it holds.
std::string CVSTPluginPropertyValue::Locate(const std::string& candidate, std::int32_t pluginID,
                                            const System::CStringList& folders) const
{
    if (IsRegularFile(candidate))
    {
        return candidate;
    }
    PluginHost::CPluginRelocationCache& cache = PluginHost::GetVSTRelocationCache();
    Core::CCharString cached;
    // The folder setting or the disk may have changed since the entry was made, so a cached path
    // must still exist and lie inside the present folders.
    if (cache.TryGet(Core::CCharString(candidate.c_str()), cached) && IsRegularFile(cached.GetCString()) &&
        PluginHost::IsModuleInsideFolders(cached.GetCString(), folders))
    {
        return cached.GetCString();
    }
    const std::string name = TakeText(System::GetFileName(candidate.c_str()));
    if (name.empty())
    {
        return {};
    }
    std::string found = FindInFolders(folders, name, nullptr, m_log);
    if (found.empty())
    {
        CVSTPluginFileChecker checker(candidate.c_str(), pluginID);
        found = FindInFolders(folders, name, &checker, m_log);
    }
    // Keyed by the old path, so other values that stored the same path skip the folder walks.
    if (!found.empty() && found != candidate)
    {
        cache.Insert(Core::CCharString(candidate.c_str()), Core::CCharString(found.c_str()));
    }
    return found;
}

bool CVSTPluginPropertyValue::Serialize(Serialization::IWriteDataStream& stream) const
{
    WriteProcessingSettings(stream);
    stream.WriteString("type", "vst");
    Core::CCharString path(m_path.c_str());
    GetPluginFolders().FindPath(path);
    System::ToForwardSlashes(path);
    // The extension is left off and DeSerialize appends the one of the running platform, so a
    // project can move between systems.
    stream.WriteString("path", WithoutExtension(path.GetCString()).c_str());
    stream.WriteInt("pluginID", m_pluginID);
    // An empty kept state is passed on as null, not as a record.
    const bool kept = m_keptState != nullptr && m_keptState->HoldsRecord();
    WriteStateAndName(stream, StateKey(m_pluginID), kept ? m_keptState.get() : nullptr);
    return true;
}

bool CVSTPluginPropertyValue::ReadInstanceState(const Serialization::IReadDataStream& stream,
                                                const char* name)
{
    if (GetPlugin() != nullptr)
    {
        bool read = false;
        CallPlugin([&](Plugin::IAudioPlugin& plugin) { read = stream.ReadObject(name, plugin); });
        return read;
    }
    // Without an instance the record goes into the kept state, so it survives until the module
    // loads or the project is saved again.
    return m_keptState != nullptr && stream.ReadObject(name, *m_keptState);
}

bool CVSTPluginPropertyValue::DeSerialize(const Serialization::IReadDataStream& stream)
{
    bool routingChanged = false;
    bool oversamplingChanged = false;
    if (!ReadProcessingSettings(stream, routingChanged, oversamplingChanged))
    {
        return false;
    }
    const bool partial = stream.GetFlag();
    bool changed = routingChanged || oversamplingChanged;
    // A missing entry keeps the present value in a partial stream and means false in a full one.
    bool autoScale = partial && m_autoScaleEditor;
    stream.ReadBool("autoScaleEditor", autoScale);
    if (autoScale != m_autoScaleEditor)
    {
        m_autoScaleEditor = autoScale;
        changed = true;
    }

    // In a full stream a missing ID becomes 0, which below accepts whatever plug-in the module
    // holds.
    int pluginID = partial ? m_pluginID : 0;
    const bool hasID = stream.ReadInt("pluginID", pluginID);
    std::string stored;
    const bool hasPath = ReadText(stream, "path", stored);
    std::string candidate = m_path;
    const System::CStringList folders = GetPluginFolders();
    if (hasPath)
    {
        // Paths written on Windows use '\'; ".." folds only after the join.
        Core::CCharString path((stored + "." + GetVSTPluginFileExtension()).c_str());
        System::ToForwardSlashes(path);
        System::NormalizePath(path);
        folders.ResolvePathAgainstRoots(path, true, -1);
        candidate = path.GetCString();
    }
    // If path and ID are unchanged, the running instance stays and only receives the new state
    // further down.
    if ((hasPath || hasID) && (candidate != m_path || pluginID != m_pluginID))
    {
        const std::string found = Locate(candidate, pluginID, folders);
        if (!found.empty() && found != candidate)
        {
            // A module found elsewhere must hold the very plug-in.
            std::unique_ptr<CVSTPluginAdapter> adapter;
            if (PluginHost::MayRestoreModule(found.c_str(), folders))
            {
                PluginHost::CDpiUnawareScope unaware(m_autoScaleEditor);
                adapter = LoadVSTPlugin(found.c_str(), pluginID, m_log);
            }
            if (adapter != nullptr && (pluginID == 0 || adapter->GetUniqueID() == pluginID))
            {
                const std::int32_t effective = adapter->GetUniqueID();
                if (effective != m_pluginID)
                {
                    m_keptState.reset();
                    m_name.clear();
                }
                SetPlugin(std::move(adapter), found.c_str(), effective);
            }
            else
            {
                if (adapter != nullptr)
                {
                    Log("The VST 2 module \"" + found + "\" found for \"" + candidate +
                        "\" holds another plug-in: it is not used.");
                }
                // The stored path is kept, not the rejected one, so a later restore looks for the
                // original module again.
                SetPlugin(nullptr, candidate.c_str(), pluginID);
            }
        }
        else
        {
            // Also taken when nothing was found: the candidate is then no file, and LoadRestored
            // only records its path and ID.
            LoadRestored(candidate, pluginID);
        }
        // The settings were read before this load, so a second one for them is not needed.
        changed = false;
    }
    if (GetPlugin() != nullptr && changed && GetRequestedSetup().sampleRate > 0.0)
    {
        Reload();
    }

    // A partial stream may carry state without the flag, so the read is tried by default; a full
    // one must say so.
    bool saved = partial;
    const bool hasSaved = stream.ReadBool("savedState", saved);
    bool fallbackRead = true;
    // The key uses the ID after loading. Records stored under the plain name "plugin" are tried
    // second.
    if (saved && !ReadInstanceState(stream, StateKey(m_pluginID).c_str()))
    {
        fallbackRead = ReadInstanceState(stream, "plugin");
    }

    if (!ReadText(stream, "pluginName", m_name) && !partial)
    {
        m_name.clear();
    }
    // A full stream needs the path, the flag and, if state was announced, a readable record. A
    // module that failed to load does not by itself make the result false.
    return partial || (hasPath && hasSaved && fallbackRead);
}
} // namespace Orvik::Audio::VSTHost
