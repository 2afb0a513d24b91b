#pragma once

#include "plugin/IMIDIActionTriggerSetting.h"
#include "plugin/gui/midi/TMIDILearner.h"

namespace Orvik::Audio::Plugin
{
// Learns the controller that fires an action.
class CMIDITriggerLearner : public TMIDILearner<IMIDIActionTriggerSetting>
{
public:
    using TMIDILearner::TMIDILearner;
};
} // namespace Orvik::Audio::Plugin
