#include "dsp/DSPRegistration.h"

#include "dsp/CMIDIRoutingTable.h"

#include "datamodel/objects/IDynamicPropertyValue.h"

#include "foundation/runtime/TStaticFactory.h"

namespace Orvik::Audio::DSP
{
void RegisterDSPClasses()
{
    // The streams, MIDI buffers and delay lines are built directly by their
    // owners; the framework's storable classes register here.
    Runtime::TStaticFactory<MIDI::CMIDIRoutingTable, DataModel::Objects::IDynamicPropertyValue>::Register();
}
} // namespace Orvik::Audio::DSP
