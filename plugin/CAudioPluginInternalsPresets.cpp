/*
 * Lists the preset files below the factory and user folders, tracks which one is current, and
 * loads, saves and steps through them. Both lists share one index space in which user presets
 * start at the factory count, so the factory scan has to precede the user scan. LoadPresetFile
 * restores the state first, then records the path and finally sets the index, from which name and
 * bank follow. Several methods take m_presetsLock while already holding it, as SelectPreset does
 * on its way to SetCurrentPresetIndex, so that lock has to be recursive.
 */
#include "plugin/CAudioPluginInternals.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/core/CScopedLock.h"
#include "foundation/core/TextUtilities.h"
#include "foundation/coreutilities/Paths.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "plugin/CAllOrNothingReader.h"
#include "plugin/IAudioPluginDataPath.h"
#include "plugin/LoadXmlFile.h"
#include "plugin/SaveXmlFile.h"
#include "system/CSortedDirectoryWalker.h"
#include "system/Folders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr const char* kPresetExtension = ".preset";
constexpr const char* kDefaultName = "Default";
constexpr const char* kUserDefaultFile = "Default.preset";
// Sorts entries by their stem.
constexpr int kSortByStem = 1;

// Only the text from the last dot counts, and case matters: "A.b.preset" passes, while "A.PRESET"
// and "A.preset.bak" do not.
bool HasPresetExtension(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr && std::strcmp(dot, kPresetExtension) == 0;
}

std::string Joined(const std::string& folder, const char* name)
{
    Core::CCharString path(folder.c_str());
    System::AppendPathComponent(path, name);
    return path.GetCString();
}

// One line on stderr naming a preset file that was not loaded and why.
void ReportRefusedPreset(const char* path, const std::string& reason)
{
    std::fprintf(stderr, "Presets: \"%s\" was not loaded (%s); the current preset stays.\n", path,
                 reason.c_str());
}

// Null becomes an empty path. UserDefaultPath and SavePreset both pass through here, which lets
// their results be compared as plain strings.
std::string Normalized(const char* path)
{
    Core::CCharString copy(path != nullptr ? path : "");
    System::NormalizePath(copy);
    return copy.GetCString();
}
} // namespace

// The order is a rule: 0 is the factory folder and 1 the user folder.
// UpdateCurrentPresetIndexFromPath picks its list by this number, and saved states store it.
std::vector<std::string> CAudioPluginInternals::PresetRoots() const
{
    const IAudioPluginDataPath& paths = m_settings.GetDataPaths();
    return {paths.GetFactoryPresetsFolderPath(), paths.GetUserPresetsFolderPath()};
}

// Empty when there is no user preset folder; callers test for that before they save or delete.
std::string CAudioPluginInternals::UserDefaultPath() const
{
    const std::string folder = m_settings.GetDataPaths().GetUserPresetsFolderPath();
    return folder.empty() ? std::string() : Normalized(Joined(folder, kUserDefaultFile).c_str());
}

// The factory tree is scanned with base index 0 and without banks. The user tree comes last
// because its indices are offset by the finished factory count.
void CAudioPluginInternals::ScanFactoryPresets()
{
    m_factoryFolders.name = "Factory Presets";
    m_userFolders.name = "User Presets";
    ScanPresetTree(m_settings.GetDataPaths().GetFactoryPresetsFolderPath(), m_factoryFolders, m_factoryList,
                   0, nullptr);
    // A value of 2 is settled here: it becomes 1 when the last factory preset named "Default" lies
    // below the factory folder on a path starting with "Factory", and 0 otherwise. The state
    // reader looks for moved factory presets only when the result is not 0.
    if (m_defaultPresetSource == 2)
    {
        m_defaultPresetSource = 0;
        // Searched from the end, as in FindDefaultPreset, so both settle on the same factory
        // preset.
        for (auto it = m_factoryList.presets.rbegin(); it != m_factoryList.presets.rend(); ++it)
        {
            if (std::strcmp((*it)->GetName(), kDefaultName) != 0)
            {
                continue;
            }
            Core::CCharString relative((*it)->GetPath().c_str());
            if (System::MakePathRelative(relative, m_settings.GetDataPaths().GetFactoryPresetsFolderPath()) &&
                std::strncmp(relative.GetCString(), "Factory", 7) == 0)
            {
                m_defaultPresetSource = 1;
            }
            break;
        }
    }
    RescanPresets();
}

void CAudioPluginInternals::ScanPresetTree(const std::string& folder, CPresetFolder& node, CPresetList& list,
                                           int baseIndex, std::vector<int>* bankStarts)
{
    // Each tree gets a new scan record, so neither the visited folders nor the used-up entries of
    // one tree count against the other.
    CPresetScan scan;
    ScanPresetFolder(folder, node, list, baseIndex, bankStarts, scan, 0);
    if (scan.cut)
    {
        std::fprintf(stderr,
                     "Presets: \"%s\" holds more than %d presets and folders; the rest is not listed.\n",
                     folder.c_str(), kMaxPresetScanEntries);
    }
}

// Appends the presets depth first, subfolders before the folder's own files, and returns how many
// were added here and below. With base index 10, an empty list, one subfolder of 3 presets and 2
// files beside it, the subfolder gets indices 10 to 12, the files 13 and 14, and the bank starts
// are 10 and 13.
int CAudioPluginInternals::ScanPresetFolder(const std::string& folder, CPresetFolder& node, CPresetList& list,
                                            int baseIndex, std::vector<int>* bankStarts, CPresetScan& scan,
                                            int depth)
{
    struct stat info
    {
    };
    // A folder that is unnamed, too deep, absent or not a directory adds nothing and is no error.
    // stat follows links, so the device and inode numbers below are those of a link's target.
    if (folder.empty() || depth > kMaxPresetFolderDepth || ::stat(folder.c_str(), &info) != 0 ||
        !S_ISDIR(info.st_mode))
    {
        return 0;
    }
    // A folder reached again through a link is not scanned twice, so link
    // loops end.
    const std::pair<unsigned long, unsigned long> identity(static_cast<unsigned long>(info.st_dev),
                                                           static_cast<unsigned long>(info.st_ino));
    if (std::find(scan.visited.begin(), scan.visited.end(), identity) != scan.visited.end())
    {
        return 0;
    }
    scan.visited.push_back(identity);

    // The folder is read once, at most as many entries as the scan may still
    // list ("." and ".." besides).
    System::CSortedDirectoryWalker walker(folder.c_str(), kSortByStem,
                                          static_cast<std::size_t>(std::max(0, scan.entriesLeft)) + 2);
    std::vector<std::pair<std::string, bool>> entries;
    for (walker.Reset(); !walker.IsDone(); walker.Next())
    {
        const char* name = walker.GetValue();
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
        {
            entries.emplace_back(name, walker.IsFolder());
        }
    }
    scan.cut = scan.cut || walker.IsCut();
    // Takes one entry of the scan's bound; false when none is left.
    const auto take = [&scan]
    {
        // Here the cut is noted only when an entry is turned away; using up the last free place is
        // not yet a cut.
        if (scan.entriesLeft <= 0)
        {
            scan.cut = true;
            return false;
        }
        --scan.entriesLeft;
        return true;
    };

    int found = 0;
    for (const auto& [name, isFolder] : entries)
    {
        if (!isFolder)
        {
            continue;
        }
        if (!take())
        {
            return found;
        }
        // The start is stored before the subfolder is scanned, so a subfolder without presets
        // still takes a bank number, with the same start as the bank after it. Deeper levels get a
        // null pointer and form no banks of their own.
        if (bankStarts != nullptr)
        {
            bankStarts->push_back(baseIndex + found);
        }
        node.children.push_back(CPresetFolder{name, {}, {}});
        CPresetFolder child;
        child.name = name;
        // baseIndex is passed on unchanged because preset indices come from the length of the
        // shared list, not from the count found so far.
        found +=
            ScanPresetFolder(Joined(folder, name.c_str()), child, list, baseIndex, nullptr, scan, depth + 1);
        // Moved in even when the entry limit ended the recursion early, so the presets already
        // listed stay reachable through the tree.
        node.children.back() = std::move(child);
    }
    bool first = true;
    for (const auto& [name, isFolder] : entries)
    {
        if (isFolder || !HasPresetExtension(name.c_str()))
        {
            continue;
        }
        if (!take())
        {
            return found;
        }
        // The folder's own files form one more bank behind those of the subfolders, and only when
        // there is at least one such file.
        if (first && bankStarts != nullptr)
        {
            bankStarts->push_back(baseIndex + found);
        }
        first = false;
        auto preset = std::make_unique<CXMLPresetFile>(this);
        // The tree stores positions within this list, while the preset itself carries the overall
        // index. With 20 factory presets, the first user preset has position 0 and index 20.
        const int listIndex = list.GetCount();
        preset->SetIndexAndPath(baseIndex + listIndex, Joined(folder, name.c_str()));
        list.presets.push_back(std::move(preset));
        node.presets.push_back(listIndex);
        ++found;
    }
    return found;
}

// Destroys and recreates the user preset objects, so a pointer or reference taken from m_userList
// must not be used after this call.
void CAudioPluginInternals::RescanPresets()
{
    {
        const Core::CScopedLock lock(m_presetsLock);
        // List, tree and bank starts are emptied together, since the tree and the starts hold
        // numbers that only make sense for the list they were built with.
        m_userList.presets.clear();
        m_userFolders.children.clear();
        m_userFolders.presets.clear();
        m_userBankStarts.clear();
        ScanPresetTree(m_settings.GetDataPaths().GetUserPresetsFolderPath(), m_userFolders, m_userList,
                       m_factoryList.GetCount(), &m_userBankStarts);
    }
    // Files added or removed shift the numbering, so the current preset is looked up again by its
    // path.
    UpdateCurrentPresetIndexFromPath();
}

// A "Default" directly in the user folder wins over a factory one; those in user subfolders are
// not considered. The caller must hold m_presetsLock for as long as it uses the pointer, because a
// rescan destroys the user presets.
CXMLPresetFile* CAudioPluginInternals::FindDefaultPreset() const
{
    for (int index : m_userFolders.presets)
    {
        if (std::strcmp(m_userList.presets[static_cast<std::size_t>(index)]->GetName(), kDefaultName) == 0)
        {
            return m_userList.presets[static_cast<std::size_t>(index)].get();
        }
    }
    for (auto it = m_factoryList.presets.rbegin(); it != m_factoryList.presets.rend(); ++it)
    {
        if (std::strcmp((*it)->GetName(), kDefaultName) == 0)
        {
            return it->get();
        }
    }
    return nullptr;
}

void CAudioPluginInternals::UpdateCurrentPresetIndexFromPath()
{
    int index = -1;
    {
        const Core::CScopedLock lock(m_presetsLock);
        // Without a path there is nothing to look up, so the present index is kept and set again.
        if (m_presetPath.empty())
        {
            index = m_presetIndex;
        }
        else
        {
            const std::vector<std::string> roots = PresetRoots();
            for (std::size_t root = 0; root < roots.size() && index < 0; ++root)
            {
                Core::CCharString relative(m_presetPath.c_str());
                if (roots[root].empty() || !System::MakePathRelative(relative, roots[root].c_str()))
                {
                    continue;
                }
                // The first root that contains the path decides the list. If the file is not
                // listed there, the index stays -1 and the other root is not tried.
                const CPresetList& list = root == 0 ? m_factoryList : m_userList;
                for (const auto& preset : list.presets)
                {
                    if (preset->GetPath() == m_presetPath)
                    {
                        index = preset->GetIndex();
                        break;
                    }
                }
                break;
            }
        }
    }
    SetCurrentPresetIndex(index);
}

// Derives name and bank from the index and puts the step cursor back on it. An index of -1 takes
// the name from the file path, or keeps the old name when the path is empty, which the state
// reader relies on. An index past both lists is stored but leaves the name alone.
void CAudioPluginInternals::SetCurrentPresetIndex(int index)
{
    {
        const Core::CScopedLock lock(m_presetsLock);
        const int factoryCount = m_factoryList.GetCount();
        const int total = factoryCount + m_userList.GetCount();
        m_presetIndex = index;
        m_presetStepIndex = index;
        m_currentBank = 0;
        if (index < 0)
        {
            if (!m_presetPath.empty())
            {
                Core::CCharString name;
                name.Attach(System::GetFileNameWithoutExtension(m_presetPath.c_str()));
                m_programName = name.GetCString();
            }
        }
        else if (index < factoryCount)
        {
            m_programName = m_factoryList.presets[static_cast<std::size_t>(index)]->GetName();
        }
        else if (index < total)
        {
            m_programName = m_userList.presets[static_cast<std::size_t>(index - factoryCount)]->GetName();
            // The bank is the number of starts at or below the index: with starts 10 and 13, index
            // 12 is in bank 1 and index 13 in bank 2. Factory presets stay in bank 0.
            m_currentBank = static_cast<int>(std::count_if(m_userBankStarts.begin(), m_userBankStarts.end(),
                                                           [&](int start) { return start <= index; }));
        }
    }
    m_presetChanged.Notify();
}

// Returns a separate copy made under the lock, so a later change of the name does not touch it.
char* CAudioPluginInternals::GetPresetName()
{
    const Core::CScopedLock lock(m_presetsLock);
    return CoreUtilities::DuplicateString(m_programName.c_str());
}

char* CAudioPluginInternals::GetPresetFilePath()
{
    const Core::CScopedLock lock(m_presetsLock);
    return CoreUtilities::DuplicateString(m_presetPath.c_str());
}

int CAudioPluginInternals::GetCurrentPresetIndex()
{
    const Core::CScopedLock lock(m_presetsLock);
    return m_presetIndex;
}

// Wraps at the ends instead of counting on: with 5 presets, 5 and 7 both select 0, and -1 and -3
// both select 4.
bool CAudioPluginInternals::SelectPreset(int index)
{
    const Core::CScopedLock lock(m_presetsLock);
    const int factoryCount = m_factoryList.GetCount();
    const int total = factoryCount + m_userList.GetCount();
    if (index >= total)
    {
        index = 0;
    }
    if (index < 0)
    {
        index = total > 0 ? total - 1 : 0;
    }
    // Reached only when both lists are empty, because the two corrections above otherwise bring
    // the index into range.
    if (index >= total)
    {
        SetCurrentPresetIndex(index);
        return false;
    }
    CXMLPresetFile& preset = index < factoryCount
                                 ? *m_factoryList.presets[static_cast<std::size_t>(index)]
                                 : *m_userList.presets[static_cast<std::size_t>(index - factoryCount)];
    if (preset.Load())
    {
        return true;
    }
    // A preset that does not load changes nothing but the step cursor, so
    // that the next step goes on past it.
    m_presetStepIndex = index;
    return false;
}

int CAudioPluginInternals::GetPresetStepIndex() const
{
    const Core::CScopedLock lock(m_presetsLock);
    return m_presetStepIndex;
}

// Steps start from the cursor and not from the current index, since the two differ after a preset
// was refused.
bool CAudioPluginInternals::LoadPreviousPreset()
{
    return SelectPreset(GetPresetStepIndex() - 1);
}

bool CAudioPluginInternals::LoadNextPreset()
{
    return SelectPreset(GetPresetStepIndex() + 1);
}

// Records the path without loading the file. Null counts as an empty path.
void CAudioPluginInternals::SetPresetFilePath(const char* path)
{
    {
        const Core::CScopedLock lock(m_presetsLock);
        m_presetPath = path != nullptr ? path : "";
    }
    UpdateCurrentPresetIndexFromPath();
}

// The index -1 stands for unknown and makes the overload below find it from the path.
bool CAudioPluginInternals::LoadPresetFile(const char* path, const char* context)
{
    return LoadPresetFile(path, context, -1);
}

// The state reader skips the stored preset name and path in the "Preset" and "Init" contexts, so
// this method sets them itself, and only after the state was accepted.
bool CAudioPluginInternals::LoadPresetFile(const char* path, const char* context, int index)
{
    Containers::CNamedAttributes attributes;
    attributes.SetAttribute("ApplicativeContext", context != nullptr ? context : "Preset");
    Serialization::CXmlDataObject file("Preset", Serialization::kXmlAttributes);
    file.SetContext(&attributes);
    if (path == nullptr)
    {
        return false;
    }
    std::string reason;
    if (!LoadXmlFile(file, path, reason))
    {
        ReportRefusedPreset(path, reason);
        return false;
    }
    // A file the state refuses in part leaves the state, the current preset
    // and its name as they were.
    CAllOrNothingReader reader(*this, attributes);
    if (!reader.DeSerialize(file))
    {
        ReportRefusedPreset(path, "a value in it was refused by the state");
        return false;
    }
    {
        const Core::CScopedLock lock(m_presetsLock);
        m_presetPath = path;
    }
    if (index < 0)
    {
        UpdateCurrentPresetIndexFromPath();
    }
    else
    {
        SetCurrentPresetIndex(index);
    }
    // The index update above has already raised m_presetChanged, so listeners hear it once before
    // and once after m_presetLoaded.
    m_presetLoaded.Notify();
    m_presetChanged.Notify();
    return true;
}

bool CAudioPluginInternals::SavePreset(const char* path, const char* context)
{
    if (path == nullptr || *path == 0)
    {
        return false;
    }
    const std::string normalized = Normalized(path);
    const char* used = context;
    if (used == nullptr)
    {
        // Without a given context, a file saved over the user default is written as "Init" and any
        // other as "Preset".
        used = normalized == UserDefaultPath() ? "Init" : "Preset";
    }
    Containers::CNamedAttributes attributes;
    attributes.SetAttribute("ApplicativeContext", used);
    Serialization::CXmlDataObject file("Preset", Serialization::kXmlAttributes);
    file.SetContext(&attributes);
    // With saving of the state turned off, an empty "Preset" document is still written. A failed
    // Serialize keeps SaveXmlFileReplacing from being called, so the existing file stays.
    const bool stateWritten = !GetOptions().saveState || Serialize(file);
    const bool saved = stateWritten && SaveXmlFileReplacing(file, path);
    if (saved)
    {
        // The name and the path change only once the file is there.
        const Core::CScopedLock lock(m_presetsLock);
        Core::CCharString name;
        name.Attach(System::GetFileNameWithoutExtension(normalized.c_str()));
        m_programName = name.GetCString();
        m_presetPath = path;
    }
    // Runs after a failure too; after a success it lists the new file and finds its index.
    RescanPresets();
    m_presetChanged.Notify();
    return saved;
}

bool CAudioPluginInternals::SaveAsUserDefault()
{
    const std::string path = UserDefaultPath();
    return !path.empty() && SavePreset(path.c_str(), "Init");
}

// When a default preset exists, its result is final: a failed load does not fall back to the
// reset. Loading happens under the lock because the preset object belongs to the lists.
bool CAudioPluginInternals::LoadDefault()
{
    CXMLPresetFile* preset = nullptr;
    {
        const Core::CScopedLock lock(m_presetsLock);
        preset = FindDefaultPreset();
        if (preset != nullptr)
        {
            return preset->Load("Init");
        }
    }
    ResetInputsToDefaults();
    return true;
}

void CAudioPluginInternals::ResetInputsToDefaults()
{
    CInputAdapters* adapters = GetInputAdapters();
    const auto& infos = GetInputParamsInfo();
    // Stops at the shorter of the two lists, and does nothing when there are no adapters.
    for (int i = 0; adapters != nullptr && i < adapters->GetCount() && i < infos.GetCount(); ++i)
    {
        adapters->GetAt(i)->SetValue(infos.GetAt(i)->GetDefaultValue());
    }
    const auto reset = [](auto& factories)
    {
        for (int i = 0; i < factories.GetCount(); ++i)
        {
            factories[i].SetValue(factories[i].GetInfo().GetDefaultValue());
        }
    };
    reset(GetInputStrings());
    reset(GetInputCurves());
    reset(GetInputSurfaces());
    // A property that holds the plug-in itself keeps its value.
    auto& properties = GetInputCustomProperties();
    for (int i = 0; i < properties.GetCount(); ++i)
    {
        if (!IsSelfPluginProperty(properties[i].GetInfo()))
        {
            properties[i].SetValue(properties[i].GetInfo().GetDefaultValue());
        }
    }
}

// A file that is already gone is no error; the result of the removal is not looked at.
void CAudioPluginInternals::ClearUserDefault()
{
    const std::string path = UserDefaultPath();
    if (!path.empty())
    {
        std::remove(path.c_str());
    }
    RescanPresets();
}

// Bank 0 holds the factory presets and bank n starts at entry n - 1 of m_userBankStarts. With
// starts 10 and 13 and 15 presets in all, bank 1 with program 2 gives index 12, while program 3
// gives 13, which is the end of that bank, and is refused.
bool CAudioPluginInternals::SelectPresetByBankAndProgram(int bank, int program)
{
    if (bank < 0 || program < 0)
    {
        return false;
    }
    if (bank > 0)
    {
        // User banks follow the folders as they are on disk now, so the starts are rebuilt before
        // they are read.
        RescanPresets();
    }
    const Core::CScopedLock lock(m_presetsLock);
    const int factoryCount = m_factoryList.GetCount();
    const int total = factoryCount + m_userList.GetCount();
    int start = 0;
    int end = factoryCount;
    if (bank > 0)
    {
        if (bank > static_cast<int>(m_userBankStarts.size()))
        {
            return false;
        }
        start = m_userBankStarts[static_cast<std::size_t>(bank - 1)];
        end = bank < static_cast<int>(m_userBankStarts.size())
                  ? m_userBankStarts[static_cast<std::size_t>(bank)]
                  : total;
    }
    const int index = start + program;
    // The test against the end comes first, because SelectPreset would accept an index of the next
    // bank or wrap to the first preset.
    return index < end && SelectPreset(index);
}

// The program change goes first so that the steps count from the preset it selected. Several steps
// make one selection: 3 loads the third preset onward and none between.
void CAudioPluginInternals::ProcessPresetRequests()
{
    int bank = 0;
    int program = 0;
    if (m_midi.GetPresetRequests().TakeProgramChange(bank, program))
    {
        SelectPresetByBankAndProgram(bank, program);
    }
    const int steps = m_midi.GetPresetRequests().TakeSteps();
    if (steps != 0)
    {
        SelectPreset(GetPresetStepIndex() + steps);
    }
}
} // namespace Orvik::Audio::Plugin
