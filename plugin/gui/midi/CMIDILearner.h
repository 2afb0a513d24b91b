#pragma once

#include "plugin/IMIDICCSetting.h"
#include "plugin/gui/midi/TMIDILearner.h"

namespace Orvik::Audio::Plugin
{
// Learns the controller of a parameter's MIDI CC setting.
class CMIDILearner : public TMIDILearner<IMIDICCSetting>
{
public:
    using TMIDILearner::TMIDILearner;
};
} // namespace Orvik::Audio::Plugin
