#pragma once

namespace Orvik::Audio::DSP
{
// What Setup is given when processing (re)starts.
struct ProcessingSetup
{
    // Setup also sets every input value to its description's default.
    bool applyDefaultInputs = false;
    // The longest block that will be processed; below 1 means unknown.
    int maxBlockSize = 0;
    // The most variation rows per value kind that a block may carry.
    int variationsCount = 1;
    // Index into the process info's configurations; -1 is its main one.
    int ioConfigurationIndex = -1;
    // Channels actually connected; negative means all of the configuration's.
    int inputChannels = -1;
    int outputChannels = -1;
    bool offline = false;
};
} // namespace Orvik::Audio::DSP
