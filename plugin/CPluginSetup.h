#pragma once

namespace Orvik::Audio::Plugin
{
// The setup a host wrapper gives to the internals' Prepare.
struct CPluginSetup
{
    // Resets every value to the initial state first.
    bool resetToInit = true;
    int maxBlockSize = -1;
    int sampleFormat = 2;
    // -1: the filter's choice.
    int ioConfigIndex = -1;
    // -1: the configuration's own counts.
    int numInputs = -1;
    int numOutputs = -1;
    bool offline = false;
};
} // namespace Orvik::Audio::Plugin
