#pragma once

namespace Orvik::DataModel::Objects
{
class IConstParamInfo;
}

namespace Orvik::Audio::Plugin
{
// What the MIDI rules reach of the plug-in's parameters. Input index 0 is
// "Bypass". Called on the audio thread: nothing here may block or allocate.
class IMIDIParameterHost
{
public:
    // False until the wrapper handed over its parameter targets.
    virtual bool HasParameterTargets() const = 0;
    virtual const DataModel::Objects::IConstParamInfo& GetInputParamInfo(int index) const = 0;
    virtual double GetInputParamValue(int index) const = 0;
    // A value received from MIDI: the host sees an edit gesture with it.
    virtual void SetInputParamFromMIDI(int index, double value) = 0;
    virtual const DataModel::Objects::IConstParamInfo& GetOutputParamInfo(int index) const = 0;
    virtual double GetOutputParamValue(int index) const = 0;
    virtual ~IMIDIParameterHost() = default;
};
} // namespace Orvik::Audio::Plugin
