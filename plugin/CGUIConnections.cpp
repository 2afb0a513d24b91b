/*
 * Copies and snapshots GUI connection records and keeps their format name. Copying from another
 * record takes all Fields in one assignment plus the name buffer; a source known only by its
 * interface is read getter by getter. Either way the pointers themselves are copied, so source and
 * copy refer to the same objects.
 */
#include "plugin/CGUIConnections.h"

#include <cstring>

namespace Orvik::Audio::Plugin
{
CGUIConnections::CGUIConnections(const CGUIConnections& other) : m_fields(other.m_fields)
{
    std::memcpy(m_formatName, other.m_formatName, sizeof(m_formatName));
}

CGUIConnections::CGUIConnections(const IPluginGUIConnections& source)
{
    // The interface is a virtual base of the record, so only dynamic_cast can go down to it. A
    // record is copied whole, fields added later included; any other implementation takes the
    // getter path below, where a new field has to be listed by hand.
    if (const auto* record = dynamic_cast<const CGUIConnections*>(&source))
    {
        *this = *record;
        return;
    }
    // The text goes into this record's own buffer, so the source's string is not needed
    // afterwards.
    SetFormatName(source.GetFormatName());
    Fields& f = m_fields;
    f.packageInfo = source.GetPackageInfo();
    f.options = source.GetOptions();
    f.guiValue = source.GetGUIValue();
    f.productInfo = source.GetProductInfo();
    f.processInfo = source.GetProcessInfo();
    f.selectedIOConfiguration = source.GetSelectedIOConfiguration();
    f.inputChannels = source.GetInputChannels();
    f.outputChannels = source.GetOutputChannels();
    f.inputBusses = source.GetInputBusses();
    f.outputBusses = source.GetOutputBusses();
    f.sampleRate = source.GetSampleRate();
    f.maxBlockSize = source.GetMaxBlockSize();
    f.inputParams = source.GetInputParams();
    f.inputStrings = source.GetInputStrings();
    f.inputCurves = source.GetInputCurves();
    f.inputSurfaces = source.GetInputSurfaces();
    f.inputCustomProperties = source.GetInputCustomProperties();
    f.outputParams = source.GetOutputParams();
    f.privateOutputParams = source.GetPrivateOutputParams();
    f.outputStrings = source.GetOutputStrings();
    f.outputCurves = source.GetOutputCurves();
    f.outputSurfaces = source.GetOutputSurfaces();
    f.outputCustomProperties = source.GetOutputCustomProperties();
    f.idleCommand = source.GetIdleCommand();
    f.customPropertyInitFactory = source.GetCustomPropertyInitFactory();
    f.customPropertyFactory = source.GetCustomPropertyFactory();
    f.connectNotify = source.GetConnectNotify();
    f.cpuMeter = source.GetCpuMeter();
    f.state = source.GetState();
    f.undoHistory = source.GetUndoHistory();
    f.additionalModels = source.GetAdditionalModels();
    f.midiController = source.GetMIDIController();
    f.globalSettings = source.GetGlobalSettings();
    f.useGlobalInputSettings = source.GetUseGlobalInputSettings();
    f.useGlobalOutputSettings = source.GetUseGlobalOutputSettings();
    f.programChangeChannel = source.GetProgramChangeChannel();
    f.presetsManager = source.GetPresetsManager();
    f.dataPaths = source.GetDataPaths();
    f.engineControl = source.GetEngineControl();
    f.dspState = source.GetDSPState();
    f.controller = source.GetController();
}

CGUIConnections& CGUIConnections::operator=(const CGUIConnections& other)
{
    m_fields = other.m_fields;
    std::memcpy(m_formatName, other.m_formatName, sizeof(m_formatName));
    return *this;
}

void CGUIConnections::SetFormatName(const char* name)
{
    // The cleared last byte is what terminates a long name, since strncpy adds no terminator when
    // it reaches its limit: a 300-byte name keeps 255 bytes and the 256th stays 0.
    std::memset(m_formatName, 0, sizeof(m_formatName));
    if (name != nullptr)
    {
        std::strncpy(m_formatName, name, kFormatNameSize - 1);
    }
}
} // namespace Orvik::Audio::Plugin
