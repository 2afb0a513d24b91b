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
#include "plugin/LoadXmlFile.h"
#include "plugin/SaveXmlFile.h"
#include "system/Folders.h"
#include "system/ReadBoundedFile.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvik::Audio::Plugin
{
namespace
{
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

void ResetShape(IMIDICCSetting& setting)
{
    setting.SetType(0);
    setting.SetCurve(DataModel::Objects::kCurveLinear);
}

// A regular file this process may read (never opened: a named pipe would
// block).
bool IsReadableFile(const char* path)
{
    return System::IsRegularFile(path) && ::access(path, R_OK) == 0;
}

// Renames a settings file that does not parse to "<name>.corrupt-YYYYMMDD-HHMMSS"
// beside it, so that the next save does not replace it.
void KeepCorruptFile(const char* path)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = {};
    if (localtime_r(&now, &local) != nullptr)
    {
        std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    }
    const std::string kept = std::string(path) + ".corrupt-" + stamp;
    if (std::rename(path, kept.c_str()) == 0)
    {
        std::fprintf(
            stderr,
            "Global settings: \"%s\" does not parse; it is kept as \"%s\" and the defaults are used.\n", path,
            kept.c_str());
    }
    else
    {
        std::fprintf(
            stderr,
            "Global settings: \"%s\" does not parse and could not be renamed; the defaults are used.\n",
            path);
    }
}

// Loads the settings file; false when it is missing or unreadable, or does
// not parse, in which case it is kept aside.
bool ReadSettingsFile(Serialization::CXmlDataObject& file, const char* path)
{
    if (LoadXmlFile(file, path))
    {
        return true;
    }
    if (IsReadableFile(path))
    {
        KeepCorruptFile(path);
    }
    return false;
}

std::string LockFilePath(const char* path)
{
    return std::string(path) + ".lock";
}
} // namespace

CAudioPluginDefaultSettings::CAudioPluginDefaultSettings(const IAudioPluginDataPath& paths)
    : m_skinFile(paths.GetDefaultSkinFilePath()), m_paths(paths),
      m_moduleDataFolder(paths.GetDataFolderPath())
{
}

void CAudioPluginDefaultSettings::SetDefaultOutputRefreshRate(double rate)
{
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
        GetDefaultInputCCSettings(m_inputCCSettings);
    }
    const Core::CScopedLock lock(m_outputCCLock);
    copy(outputs, m_outputInfos);
    SizeTo(m_outputCCSettings, m_outputInfos.size());
    GetDefaultOutputCCSettings(m_outputCCSettings);
}

void CAudioPluginDefaultSettings::Load()
{
    const char* path = m_paths.GetGlobalSettingsFilePath();
    if (*path == 0)
    {
        return;
    }
    const std::lock_guard<std::mutex> guard(m_fileMutex);
    const CLockFile lock(LockFilePath(path));
    {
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

    Serialization::CXmlDataObject file("GlobalSettings", Serialization::kXmlAttributes);
    if (ReadSettingsFile(file, path))
    {
        DeSerialize(file);
    }
    m_fileKeys = GetKeyTexts();
}

bool CAudioPluginDefaultSettings::Save()
{
    const char* path = m_paths.GetGlobalSettingsFilePath();
    if (*path == 0)
    {
        return false;
    }
    Core::CCharString folder;
    folder.Attach(System::GetParentFolder(path));
    if (!System::CreateFolderRecursive(folder.GetCString()))
    {
        return false;
    }
    const std::lock_guard<std::mutex> guard(m_fileMutex);
    const CLockFile lock(LockFilePath(path));
    // Entries this process left as they were take the file's current values:
    // another process may have saved them since.
    Serialization::CXmlDataObject current("GlobalSettings", Serialization::kXmlAttributes);
    if (ReadSettingsFile(current, path))
    {
        const KeyTexts before = GetKeyTexts();
        for (int key = 0; key < kKeyCount; ++key)
        {
            if (before[key] == m_fileKeys[key])
            {
                ReadKey(key, current);
            }
        }
        const KeyTexts after = GetKeyTexts();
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
    Serialize(file);
    if (!SaveXmlFileReplacing(file, path))
    {
        return false;
    }
    m_fileKeys = GetKeyTexts();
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
    const int count = std::min(destination.GetCount(), static_cast<int>(m_inputInfos.size()));
    for (int i = 0; i < count; ++i)
    {
        IMIDICCSetting& setting = *destination.GetAt(i);
        setting.SetMIDIEnabled(false);
        setting.SetAutomationEnabled(true);
        ResetShape(setting);
        SetRange(setting, m_inputInfos[static_cast<std::size_t>(i)]);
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
        setting.SetChannel(1 + (pair / kControllers) % kChannels);
        setting.SetNumber(pair % kControllers);
    }
}

bool CAudioPluginDefaultSettings::WriteKey(int key, Serialization::IWriteDataStream& stream) const
{
    switch (key)
    {
    case kSkinFileKey:
    {
        const Core::CScopedLock lock(m_skinFileLock);
        Core::CCharString skinFile(m_skinFile);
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
    default:
        return stream.WriteBool("midiOutForInputParamsEnabled", GetMIDIOutForInputParamsEnabled());
    }
}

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
        Serialization::CXmlDataObject entry("GlobalSettings", Serialization::kXmlAttributes);
        if (WriteKey(key, entry) && entry.ToText(text))
        {
            texts[static_cast<std::size_t>(key)] = text.data();
        }
    }
    return texts;
}

bool CAudioPluginDefaultSettings::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool written = stream.WriteInt("version", kVersion);
    for (int key = 0; key < kKeyCount; ++key)
    {
        written = WriteKey(key, stream) && written;
    }
    return written;
}

bool CAudioPluginDefaultSettings::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const bool partial = stream.GetFlag();
    int version = 0;
    bool complete = stream.ReadInt("version", version);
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
    if (!ReadKey(kMIDIOutKey, stream) && !partial)
    {
        SetMIDIOutForInputParamsEnabled(false);
    }
    return complete || partial;
}
} // namespace Orvik::Audio::Plugin
