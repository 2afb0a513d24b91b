/*
 * Holds the global settings in memory and keeps them in step with an XML file that several
 * processes may write. Initialize comes first, as it gives the CC lists their length and the
 * defaults their ranges. Load sets defaults, reads the file over them and records the text of
 * every entry. Save compares the present texts with the recorded ones, takes entries unchanged
 * here from the file and writes the whole set back. A mutex orders loads and saves within the
 * process, a lock file orders them between processes, and the skin path and the two CC lists each
 * have a lock of their own.
 */
#include "plugin/CAudioPluginDefaultSettings.h"

#include "datamodel/objects/IParamPositionMapper.h"
#include "foundation/core/CScopedLock.h"
#include "foundation/coreutilities/Paths.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "foundation/serialization/TVectorDeSerializer.h"
#include "foundation/serialization/TVectorSerializer.h"
#include "plugin/CLockFile.h"
#include "plugin/CopyCCSettings.h"
#include "plugin/IAudioPluginDataPath.h"
#include "plugin/SaveXmlFile.h"
#include "plugin/SettingsFile.h"
#include "system/Folders.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace Orvik::Audio::Plugin
{
namespace
{
// Written to each stream. DeSerialize expects the refresh rate from version 3 on and the program
// change channel from version 4 on, so a further entry that older files lack needs a higher number
// and its own test there.
constexpr int kVersion = 4;
constexpr int kControllers = 128;
constexpr int kChannels = 16;
constexpr const char* kItemPrefix = "item";

using ParamInfos = std::vector<DataModel::Objects::CParamInfo>;

// Resizes the list to the descriptions and fills it with defaults.
void SizeTo(CMIDICCSettings& settings, std::size_t count)
{
    settings.GetElements().SetSize(static_cast<int>(count), true);
}

// The range of a parameter as its position mapper gives it at 0 and 1.
void SetRange(IMIDICCSetting& setting, const DataModel::Objects::IConstParamInfo& info)
{
    const DataModel::Objects::IParamPositionMapper& mapper = info.GetPositionMapper();
    setting.SetMin(mapper.PositionToValue(0.0));
    setting.SetMax(mapper.PositionToValue(1.0));
}

// Each setting of the list as written alone.
std::vector<std::string> TextsOf(const CMIDICCSettings& settings)
{
    std::vector<std::string> texts;
    std::vector<char> text;
    for (int i = 0; i < settings.GetCount(); ++i)
    {
        Serialization::CXmlDataObject item("item", Serialization::kXmlAttributes);
        const auto* setting = dynamic_cast<const Serialization::ISerializable*>(settings.GetAt(i));
        // A setting that cannot be written still adds an empty text, so that text i belongs to
        // setting i when the lists are compared.
        texts.emplace_back(setting != nullptr && setting->Serialize(item) && item.ToText(text) ? text.data()
                                                                                               : "");
    }
    return texts;
}

void ResetShape(IMIDICCSetting& setting)
{
    setting.SetType(0);
    setting.SetCurve(DataModel::Objects::kCurveLinear);
}

// How long a save or the keeping of a corrupt file waits for another
// process's lock before it goes on without it.
constexpr std::chrono::milliseconds kLockWait{2000};

std::string LockFilePath(const char* path)
{
    // The lock is a separate file beside the settings, since a save replaces the settings file by
    // a rename and a lock on that file itself would stay with the replaced one.
    return std::string(path) + ".lock";
}

void ReportLockNotTaken(const char* path)
{
    std::fprintf(stderr, "Global settings: the lock \"%s\" was not taken; \"%s\" is written without it.\n",
                 LockFilePath(path).c_str(), path);
}
} // namespace

CAudioPluginDefaultSettings::CAudioPluginDefaultSettings(const IAudioPluginDataPath& paths)
    : m_skinFile(paths.GetDefaultSkinFilePath()), m_paths(paths),
      m_moduleDataFolder(paths.GetDataFolderPath())
{
}

void CAudioPluginDefaultSettings::SetDefaultOutputRefreshRate(double rate)
{
    // Changes only the fallback; the rate in force is left alone until Load resets it.
    m_defaultOutputRefreshRate = rate;
}

void CAudioPluginDefaultSettings::Initialize(
    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& inputs,
    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& outputs)
{
    const auto copy =
        [](const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& from, ParamInfos& to)
    {
        to.clear();
        to.reserve(static_cast<std::size_t>(from.GetCount()));
        for (int i = 0; i < from.GetCount(); ++i)
        {
            to.emplace_back(*from.GetAt(i));
        }
    };
    {
        const Core::CScopedLock lock(m_inputCCLock);
        copy(inputs, m_inputInfos);
        SizeTo(m_inputCCSettings, m_inputInfos.size());
        // Called with the list's lock held, because the method reads the descriptions copied just
        // above and takes no lock itself.
        GetDefaultInputCCSettings(m_inputCCSettings);
    }
    // The input lock has been released by now. The two list locks are not held together, so no
    // order between them has to be kept.
    const Core::CScopedLock lock(m_outputCCLock);
    copy(outputs, m_outputInfos);
    SizeTo(m_outputCCSettings, m_outputInfos.size());
    GetDefaultOutputCCSettings(m_outputCCSettings);
}

// Resets all values and reads the file over them, so an entry the file lacks ends at its default.
// With no path the values stay as they are.
void CAudioPluginDefaultSettings::Load()
{
    const char* path = m_paths.GetGlobalSettingsFilePath();
    if (*path == 0)
    {
        return;
    }
    const std::lock_guard<std::mutex> guard(m_fileMutex);
    // Saves replace the file by a rename: it is read whole without the lock.
    Serialization::CXmlDataObject file("GlobalSettings", Serialization::kXmlAttributes);
    std::string reason;
    System::CFileIdentity identity;
    ESettingsRead read = ReadSettingsFile(file, path, reason, identity);
    if (read == ESettingsRead::kCorrupt)
    {
        // Only a corrupt file needs the lock, since keeping it aside touches the file. The
        // identity from the first read lets KeepCorruptFile tell whether the same file is still in
        // place.
        const CLockFile lock(LockFilePath(path), kLockWait);
        if (!lock.IsHeld())
        {
            ReportLockNotTaken(path);
        }
        // Another process may have saved since the read, or the file was
        // rewritten in place: only the file that was read, still corrupt, is
        // kept aside, and one that took its place is read now.
        std::string unkept;
        if (KeepCorruptFile(path, identity, unkept) == ECorruptKept::kReadAgain)
        {
            read = ReadSettingsFile(file, path, reason, identity);
            // One retry only: a file that is corrupt again is kept aside if possible, and the load
            // goes on with defaults.
            if (read == ESettingsRead::kCorrupt)
            {
                KeepCorruptFile(path, identity, unkept);
            }
        }
    }
    if (read == ESettingsRead::kUnreadable)
    {
        std::fprintf(stderr, "Global settings: \"%s\" could not be read (%s); the %s are used.\n", path,
                     reason.c_str(), m_valuesHeld ? "settings held" : "defaults");
    }
    // Being unreadable may pass, so values already held survive it. A missing or corrupt file does
    // reset them to defaults, even when a load succeeded earlier.
    if (read == ESettingsRead::kUnreadable && m_valuesHeld)
    {
        return;
    }
    {
        // Each lock covers just its own value and is dropped before the next is taken, so another
        // thread may briefly see new defaults beside older values.
        const Core::CScopedLock skinLock(m_skinFileLock);
        m_skinFile = m_paths.GetDefaultSkinFilePath();
    }
    {
        const Core::CScopedLock inputLock(m_inputCCLock);
        GetDefaultInputCCSettings(m_inputCCSettings);
    }
    {
        const Core::CScopedLock outputLock(m_outputCCLock);
        GetDefaultOutputCCSettings(m_outputCCSettings);
    }
    SetOutputRefreshRate(GetDefaultOutputRefreshRate());
    if (read == ESettingsRead::kParsed)
    {
        DeSerialize(file);
    }
    // After a failed read, a later save takes the file's values for the
    // entries left alone.
    m_fileKeys = GetKeyTexts();
    m_fileItems = GetItemTexts();
    m_valuesHeld = true;
}

bool CAudioPluginDefaultSettings::Save()
{
    std::string reason;
    return Save(reason);
}

// Merges with the file before replacing it. Say this process loaded a refresh rate of 30 and
// another has since saved 60: if the rate here is still 30, its text equals the recorded one and
// 60 is taken over; if it was set to 25 here, the texts differ and 25 is written. On false, the
// reason is filled and the file has not been replaced by this call.
bool CAudioPluginDefaultSettings::Save(std::string& reason)
{
    const char* path = m_paths.GetGlobalSettingsFilePath();
    if (*path == 0)
    {
        reason = "no settings folder is known";
        return false;
    }
    Core::CCharString folder;
    folder.Attach(System::GetParentFolder(path));
    // The folder comes before the lock, since the lock file lies in that folder too.
    if (!System::CreateFolderRecursive(folder.GetCString()))
    {
        reason = std::string("its folder \"") + folder.GetCString() + "\" cannot be created";
        return false;
    }
    // Mutex first, lock file second, as in Load; the same order in both keeps two threads from
    // each holding what the other waits for.
    const std::lock_guard<std::mutex> guard(m_fileMutex);
    const CLockFile lock(LockFilePath(path), kLockWait);
    if (!lock.IsHeld())
    {
        ReportLockNotTaken(path);
    }
    // Entries this process left as they were take the file's current values:
    // another process may have saved them since. A file that cannot be read
    // now is not replaced, so that those values are not lost.
    Serialization::CXmlDataObject current("GlobalSettings", Serialization::kXmlAttributes);
    std::string unread;
    System::CFileIdentity identity;
    ESettingsRead read = ReadSettingsFile(current, path, unread, identity);
    // A corrupt file is kept aside before it is replaced; one that took its
    // place meanwhile, or parses now, is read again, once.
    for (int attempt = 0; attempt < 2 && read == ESettingsRead::kCorrupt; ++attempt)
    {
        std::string unkept;
        const ECorruptKept kept = KeepCorruptFile(path, identity, unkept);
        if (kept == ECorruptKept::kNotKept)
        {
            reason = "the file in place does not parse and could not be kept aside (" + unkept +
                     "); it is left as it is";
            return false;
        }
        // Once the corrupt file is kept aside there is nothing to merge with, so it counts as
        // missing and the values held here are written in full. If another file took its place,
        // that one is read; when both attempts end on a corrupt file, the check after the loop
        // gives up.
        read = kept == ECorruptKept::kReadAgain ? ReadSettingsFile(current, path, unread, identity)
                                                : ESettingsRead::kMissing;
    }
    if (read == ESettingsRead::kCorrupt)
    {
        reason = "the file in place does not parse and keeps changing; it is left as it is";
        return false;
    }
    if (read == ESettingsRead::kUnreadable)
    {
        std::fprintf(stderr, "Global settings: \"%s\" could not be read (%s); nothing is saved.\n", path,
                     unread.c_str());
        reason = "the file in place could not be read (" + unread + ") and is left as it is";
        return false;
    }
    if (read == ESettingsRead::kParsed)
    {
        // Taken before the merge, for two comparisons: with the recorded texts, to find what was
        // changed here, and with the texts after the merge, to find what the file changed.
        const KeyTexts before = GetKeyTexts();
        for (int key = 0; key < kKeyCount; ++key)
        {
            if (before[key] == m_fileKeys[key])
            {
                ReadKey(key, current);
            }
            else if (key == kInputCCKey || key == kOutputCCKey)
            {
                // A CC list changed here is merged setting by setting, so that edits to different
                // parameters in two processes both survive. The other entries are single values,
                // and there the change made here wins.
                MergeUnchangedItems(key, current);
            }
        }
        const KeyTexts after = GetKeyTexts();
        // Reading a CC list raises no event, so it is raised here; refresh rate and MIDI output
        // notify from their own setters. The file mutex is still held, so a listener that runs
        // within Notify must not call Load or Save.
        if (after[kInputCCKey] != before[kInputCCKey])
        {
            m_inputCCChanged.Notify();
        }
        if (after[kOutputCCKey] != before[kOutputCCKey])
        {
            m_outputCCChanged.Notify();
        }
    }
    Serialization::CXmlDataObject file("GlobalSettings", Serialization::kXmlAttributes);
    // Written to a fresh document, so the file ends up with the current version number and only
    // the entries known here.
    Serialize(file);
    if (!SaveXmlFileReplacing(file, path))
    {
        // Read straight after the failed call, before another library call can change errno.
        reason = std::strerror(errno);
        return false;
    }
    // The recorded texts move only after a successful write. After a failed one, changes made here
    // still differ from them and count as changes at the next save.
    m_fileKeys = GetKeyTexts();
    m_fileItems = GetItemTexts();
    m_valuesHeld = true;
    return true;
}

void CAudioPluginDefaultSettings::SetSkinFile(const char* path)
{
    const Core::CScopedLock lock(m_skinFileLock);
    m_skinFile = path;
}

void CAudioPluginDefaultSettings::SetInputCCSettings(const Containers::IConstVector<IMIDICCSetting>& settings)
{
    const Core::CScopedLock lock(m_inputCCLock);
    CopyCCSettings(m_inputCCSettings, settings);
    m_inputCCChanged.Notify();
}

void CAudioPluginDefaultSettings::SetOutputCCSettings(
    const Containers::IConstVector<IMIDICCSetting>& settings)
{
    const Core::CScopedLock lock(m_outputCCLock);
    CopyCCSettings(m_outputCCSettings, settings);
    m_outputCCChanged.Notify();
}

void CAudioPluginDefaultSettings::SetOutputRefreshRate(double rate)
{
    // Storing and comparing in one step means that two threads setting the same new rate cause a
    // single notification.
    if (m_outputRefreshRate.exchange(rate) != rate)
    {
        m_outputRefreshRateChanged.Notify();
    }
}

void CAudioPluginDefaultSettings::SetProgramChangeChannel(int channel)
{
    m_programChangeChannel = channel;
}

void CAudioPluginDefaultSettings::SetMIDIOutForInputParamsEnabled(bool enabled)
{
    if (m_midiOutForInputParams.exchange(enabled) != enabled)
    {
        m_midiOutChanged.Notify();
    }
}

Core::CCharString CAudioPluginDefaultSettings::GetSkinFile() const
{
    const Core::CScopedLock lock(m_skinFileLock);
    // Returned by value, as the member may be replaced as soon as the lock is released.
    return m_skinFile;
}

void CAudioPluginDefaultSettings::GetInputCCSettings(Containers::IVector<IMIDICCSetting>& destination) const
{
    const Core::CScopedLock lock(m_inputCCLock);
    CopyCCSettings(destination, m_inputCCSettings);
}

void CAudioPluginDefaultSettings::GetOutputCCSettings(Containers::IVector<IMIDICCSetting>& destination) const
{
    const Core::CScopedLock lock(m_outputCCLock);
    CopyCCSettings(destination, m_outputCCSettings);
}

Core::CCharString CAudioPluginDefaultSettings::GetDefaultSkinFile() const
{
    return Core::CCharString(m_paths.GetDefaultSkinFilePath());
}

void CAudioPluginDefaultSettings::GetDefaultInputCCSettings(
    Containers::IVector<IMIDICCSetting>& destination) const
{
    // The shorter of the two lengths counts, so a destination with more settings than there are
    // inputs keeps its surplus ones untouched.
    const int count = std::min(destination.GetCount(), static_cast<int>(m_inputInfos.size()));
    for (int i = 0; i < count; ++i)
    {
        IMIDICCSetting& setting = *destination.GetAt(i);
        setting.SetMIDIEnabled(false);
        setting.SetAutomationEnabled(true);
        ResetShape(setting);
        SetRange(setting, m_inputInfos[static_cast<std::size_t>(i)]);
        // Below 128 settings each gets its own controller number on channel 0. From 128 on,
        // numbers repeat per channel, starting at 1: setting 130 gets channel 1 + 130 / 128 = 2
        // and number 130 % 128 = 2. Setting 2048 would be back at channel 1, number 0, as the
        // channel wraps after 16.
        if (count < kControllers)
        {
            setting.SetChannel(0);
            setting.SetNumber(i);
        }
        else
        {
            setting.SetChannel(1 + (i / kControllers) % kChannels);
            setting.SetNumber(i % kControllers);
        }
    }
}

// Differs from the inputs in that automation starts off and channel 0 is not used, however few
// outputs there are.
void CAudioPluginDefaultSettings::GetDefaultOutputCCSettings(
    Containers::IVector<IMIDICCSetting>& destination) const
{
    const int count = std::min(destination.GetCount(), static_cast<int>(m_outputInfos.size()));
    for (int j = 0; j < count; ++j)
    {
        IMIDICCSetting& setting = *destination.GetAt(j);
        setting.SetMIDIEnabled(false);
        setting.SetAutomationEnabled(false);
        ResetShape(setting);
        SetRange(setting, m_outputInfos[static_cast<std::size_t>(j)]);
        // Pairs run from channel 1, controller 1.
        const int pair = j + 1;
        // Output 0 gives pair 1, hence channel 1, controller 1. Output 126 gives controller 127 on
        // the same channel, and output 127 gives pair 128, hence channel 2, controller 0.
        setting.SetChannel(1 + (pair / kControllers) % kChannels);
        setting.SetNumber(pair % kControllers);
    }
}

// Writes a single entry under its name. Both the file and the texts that Save compares are made
// here, so a value counts as changed exactly when its written form differs.
bool CAudioPluginDefaultSettings::WriteKey(int key, Serialization::IWriteDataStream& stream) const
{
    switch (key)
    {
    case kSkinFileKey:
    {
        const Core::CScopedLock lock(m_skinFileLock);
        Core::CCharString skinFile(m_skinFile);
        // Works on a copy: the member keeps its full path, while the stream gets one relative to
        // the data folder, which ReadKey turns back.
        System::MakePathRelative(skinFile, m_moduleDataFolder.GetCString());
        return stream.WriteString("skinFile", skinFile.GetCString());
    }
    case kInputCCKey:
    {
        const Core::CScopedLock lock(m_inputCCLock);
        const Serialization::TVectorSerializer inputs(m_inputCCSettings.GetElements(), kItemPrefix);
        return stream.WriteObject("inputCCSettings", inputs);
    }
    case kOutputCCKey:
    {
        const Core::CScopedLock lock(m_outputCCLock);
        const Serialization::TVectorSerializer outputs(m_outputCCSettings.GetElements(), kItemPrefix);
        return stream.WriteObject("outputCCSettings", outputs);
    }
    case kOutputRefreshRateKey:
        return stream.WriteDouble("outputRefreshRate", GetOutputRefreshRate());
    case kProgramChangeChannelKey:
        return stream.WriteInt("programChangeChannel", GetProgramChangeChannel());
    // Serves the MIDI output key; a newly added key without a case of its own would be written
    // under that name as well.
    default:
        return stream.WriteBool("midiOutForInputParamsEnabled", GetMIDIOutForInputParamsEnabled());
    }
}

// Reads a single entry into its member and tells whether the stream had it. A number that was
// found but is out of range still gives true, and the current value stays.
bool CAudioPluginDefaultSettings::ReadKey(int key, const Serialization::IReadDataStream& stream)
{
    switch (key)
    {
    case kSkinFileKey:
    {
        char* text = nullptr;
        if (!stream.ReadString("skinFile", text))
        {
            return false;
        }
        Core::CCharString skinFile;
        skinFile.Attach(text);
        // An empty path stays empty; made absolute, it would no longer mean that no skin file is
        // named.
        if (!skinFile.IsEmpty())
        {
            System::MakePathAbsolute(skinFile, m_moduleDataFolder.GetCString());
        }
        const Core::CScopedLock lock(m_skinFileLock);
        m_skinFile = skinFile;
        return true;
    }
    case kInputCCKey:
    {
        const Core::CScopedLock lock(m_inputCCLock);
        Serialization::TVectorDeSerializer inputs(m_inputCCSettings.GetElements(), kItemPrefix);
        return stream.ReadObject("inputCCSettings", inputs);
    }
    case kOutputCCKey:
    {
        const Core::CScopedLock lock(m_outputCCLock);
        Serialization::TVectorDeSerializer outputs(m_outputCCSettings.GetElements(), kItemPrefix);
        return stream.ReadObject("outputCCSettings", outputs);
    }
    case kOutputRefreshRateKey:
    {
        double rate = GetOutputRefreshRate();
        const bool found = stream.ReadDouble("outputRefreshRate", rate);
        // A rate must be a positive, finite number of refreshes per second.
        if (found && rate > 0.0 && rate <= 1000.0)
        {
            SetOutputRefreshRate(rate);
        }
        return found;
    }
    case kProgramChangeChannelKey:
    {
        int channel = GetProgramChangeChannel();
        const bool found = stream.ReadInt("programChangeChannel", channel);
        // Accepts -1 to 16; -1 is also the value DeSerialize sets for streams too old to hold this
        // entry.
        if (found && channel >= -1 && channel <= kChannels)
        {
            m_programChangeChannel = channel;
        }
        return found;
    }
    default:
    {
        bool midiOut = GetMIDIOutForInputParamsEnabled();
        const bool found = stream.ReadBool("midiOutForInputParamsEnabled", midiOut);
        // Set whether or not the entry was found, which is why midiOut starts from the current
        // value.
        SetMIDIOutForInputParamsEnabled(midiOut);
        return found;
    }
    }
}

CAudioPluginDefaultSettings::KeyTexts CAudioPluginDefaultSettings::GetKeyTexts() const
{
    KeyTexts texts;
    std::vector<char> text;
    for (int key = 0; key < kKeyCount; ++key)
    {
        // A new document for each key keeps the texts apart, so a change to one entry cannot alter
        // the text of another. An entry that cannot be written leaves an empty text.
        Serialization::CXmlDataObject entry("GlobalSettings", Serialization::kXmlAttributes);
        if (WriteKey(key, entry) && entry.ToText(text))
        {
            texts[static_cast<std::size_t>(key)] = text.data();
        }
    }
    return texts;
}

CAudioPluginDefaultSettings::ItemTexts CAudioPluginDefaultSettings::GetItemTexts() const
{
    ItemTexts texts;
    {
        const Core::CScopedLock lock(m_inputCCLock);
        // Index 0 is the inputs and 1 the outputs; MergeUnchangedItems picks by the same numbers.
        texts[0] = TextsOf(m_inputCCSettings);
    }
    const Core::CScopedLock lock(m_outputCCLock);
    texts[1] = TextsOf(m_outputCCSettings);
    return texts;
}

// Takes from the stream the settings not changed here. With recorded texts a, b, present ones a, c
// and d, b in the file, the first is unchanged here and becomes d, while the second differs from
// its record and stays c.
void CAudioPluginDefaultSettings::MergeUnchangedItems(int key, const Serialization::IReadDataStream& stream)
{
    const bool input = key == kInputCCKey;
    CMIDICCSettings& settings = input ? m_inputCCSettings : m_outputCCSettings;
    const std::vector<std::string>& held = m_fileItems[input ? 0 : 1];
    const Core::CScopedLock lock(input ? m_inputCCLock : m_outputCCLock);
    // The file's list over a copy of this one: settings it lacks stay ours.
    CMIDICCSettings stored;
    SizeTo(stored, static_cast<std::size_t>(settings.GetCount()));
    CopyCCSettings(stored, settings);
    Serialization::TVectorDeSerializer items(stored.GetElements(), kItemPrefix);
    // If the list cannot be read, nothing is merged and the whole list held here goes into the
    // file.
    if (!stream.ReadObject(input ? "inputCCSettings" : "outputCCSettings", items))
    {
        return;
    }
    const std::vector<std::string> ours = TextsOf(settings);
    // Settings beyond the recorded texts have nothing to be compared with and count as changed
    // here, so they are kept.
    for (std::size_t i = 0; i < ours.size() && i < held.size(); ++i)
    {
        if (ours[i] == held[i])
        {
            CopyCCSetting(*settings.GetAt(static_cast<int>(i)), *stored.GetAt(static_cast<int>(i)));
        }
    }
}

bool CAudioPluginDefaultSettings::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool written = stream.WriteInt("version", kVersion);
    for (int key = 0; key < kKeyCount; ++key)
    {
        // WriteKey stands first in the expression, so the remaining entries are still written
        // after one has failed.
        written = WriteKey(key, stream) && written;
    }
    return written;
}

// Reads entries by version. A version 3 stream has its refresh rate read, but the channel is set
// to -1 without a look at the stream; version 2 or older also gets the default rate. When the
// stream's flag is set, entries are read whatever the version, absent ones are not reset here, and
// the result is true.
bool CAudioPluginDefaultSettings::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const bool partial = stream.GetFlag();
    int version = 0;
    bool complete = stream.ReadInt("version", version);
    // As in Serialize, the call comes before the test, so one absent entry does not stop the
    // reading of those after it.
    complete = ReadKey(kSkinFileKey, stream) && complete;
    complete = ReadKey(kInputCCKey, stream) && complete;
    complete = ReadKey(kOutputCCKey, stream) && complete;
    if (version > 2 || partial)
    {
        complete = ReadKey(kOutputRefreshRateKey, stream) && complete;
    }
    else
    {
        SetOutputRefreshRate(GetDefaultOutputRefreshRate());
    }
    if (version > 3 || partial)
    {
        complete = ReadKey(kProgramChangeChannelKey, stream) && complete;
    }
    else
    {
        m_programChangeChannel = -1;
    }
    // An absent MIDI output entry turns the option off but does not make the read incomplete,
    // unlike the entries above.
    if (!ReadKey(kMIDIOutKey, stream) && !partial)
    {
        SetMIDIOutForInputParamsEnabled(false);
    }
    return complete || partial;
}
} // namespace Orvik::Audio::Plugin
