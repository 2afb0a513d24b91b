#include "plugin/CAudioPluginDefaultSettings.h"

#include "datamodel/objects/IParamPositionMapper.h"
#include "foundation/core/CScopedLock.h"
#include "foundation/coreutilities/Paths.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "foundation/serialization/TVectorDeSerializer.h"
#include "foundation/serialization/TVectorSerializer.h"
#include "plugin/CopyCCSettings.h"
#include "plugin/IAudioPluginDataPath.h"
#include "plugin/LoadXmlFile.h"
#include "plugin/SaveXmlFile.h"
#include "system/Folders.h"

#include <algorithm>
#include <memory>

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
    {
        const Core::CScopedLock lock(m_skinFileLock);
        m_skinFile = m_paths.GetDefaultSkinFilePath();
    }
    {
        const Core::CScopedLock lock(m_inputCCLock);
        GetDefaultInputCCSettings(m_inputCCSettings);
    }
    {
        const Core::CScopedLock lock(m_outputCCLock);
        GetDefaultOutputCCSettings(m_outputCCSettings);
    }
    SetOutputRefreshRate(GetDefaultOutputRefreshRate());

    Serialization::CXmlDataObject file("GlobalSettings", Serialization::kXmlAttributes);
    if (LoadXmlFile(file, path))
    {
        DeSerialize(file);
    }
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
    Serialization::CXmlDataObject file("GlobalSettings", Serialization::kXmlAttributes);
    Serialize(file);
    return SaveXmlFileReplacing(file, path);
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

bool CAudioPluginDefaultSettings::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool written = stream.WriteInt("version", kVersion);
    {
        const Core::CScopedLock lock(m_skinFileLock);
        Core::CCharString skinFile(m_skinFile);
        System::MakePathRelative(skinFile, m_moduleDataFolder.GetCString());
        written = stream.WriteString("skinFile", skinFile.GetCString()) && written;
    }
    {
        const Core::CScopedLock lock(m_inputCCLock);
        const Serialization::TVectorSerializer inputs(m_inputCCSettings.GetElements(), kItemPrefix);
        written = stream.WriteObject("inputCCSettings", inputs) && written;
    }
    {
        const Core::CScopedLock lock(m_outputCCLock);
        const Serialization::TVectorSerializer outputs(m_outputCCSettings.GetElements(), kItemPrefix);
        written = stream.WriteObject("outputCCSettings", outputs) && written;
    }
    written = stream.WriteDouble("outputRefreshRate", GetOutputRefreshRate()) && written;
    written = stream.WriteInt("programChangeChannel", GetProgramChangeChannel()) && written;
    return stream.WriteBool("midiOutForInputParamsEnabled", GetMIDIOutForInputParamsEnabled()) && written;
}

bool CAudioPluginDefaultSettings::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const bool partial = stream.GetFlag();
    int version = 0;
    bool complete = stream.ReadInt("version", version);

    char* text = nullptr;
    if (stream.ReadString("skinFile", text))
    {
        Core::CCharString skinFile;
        skinFile.Attach(text);
        if (!skinFile.IsEmpty())
        {
            System::MakePathAbsolute(skinFile, m_moduleDataFolder.GetCString());
        }
        const Core::CScopedLock lock(m_skinFileLock);
        m_skinFile = skinFile;
    }
    else
    {
        complete = false;
    }

    {
        const Core::CScopedLock lock(m_inputCCLock);
        Serialization::TVectorDeSerializer inputs(m_inputCCSettings.GetElements(), kItemPrefix);
        complete = stream.ReadObject("inputCCSettings", inputs) && complete;
    }
    {
        const Core::CScopedLock lock(m_outputCCLock);
        Serialization::TVectorDeSerializer outputs(m_outputCCSettings.GetElements(), kItemPrefix);
        complete = stream.ReadObject("outputCCSettings", outputs) && complete;
    }

    if (version > 2 || partial)
    {
        double rate = GetOutputRefreshRate();
        const bool found = stream.ReadDouble("outputRefreshRate", rate);
        complete = found && complete;
        // A rate must be a positive, finite number of refreshes per second.
        if (found && rate > 0.0 && rate <= 1000.0)
        {
            SetOutputRefreshRate(rate);
        }
    }
    else
    {
        SetOutputRefreshRate(GetDefaultOutputRefreshRate());
    }

    if (version > 3 || partial)
    {
        int channel = GetProgramChangeChannel();
        const bool found = stream.ReadInt("programChangeChannel", channel);
        complete = found && complete;
        if (found && channel >= -1 && channel <= kChannels)
        {
            m_programChangeChannel = channel;
        }
    }
    else
    {
        m_programChangeChannel = -1;
    }

    bool midiOut = GetMIDIOutForInputParamsEnabled();
    if (!stream.ReadBool("midiOutForInputParamsEnabled", midiOut) && !partial)
    {
        midiOut = false;
    }
    SetMIDIOutForInputParamsEnabled(midiOut);
    return complete || partial;
}
} // namespace Orvik::Audio::Plugin
