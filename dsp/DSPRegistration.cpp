/*
 * Enters the module's storable classes in the framework's static factories, in one straight pass
 * without conditions. Each call pairs a concrete class with the interface it is registered under:
 * property values, their loaders and saver, or functions. A new storable class needs a call of its
 * own here, with the interface its users create it through.
 */
#include "dsp/DSPRegistration.h"

#include "dsp/CAudioDataCurve.h"
#include "dsp/CAudioDataPropertyValue.h"
#include "dsp/CAudioFilePropertyLoader.h"
#include "dsp/CAudioFilePropertySaver.h"
#include "dsp/CDSPAudioDataPropertyValue.h"
#include "dsp/CFunctionMTRefCountProxy.h"
#include "dsp/CMIDIRoutingTable.h"

#include "datamodel/objects/IDynamicPropertyValue.h"
#include "datamodel/objects/IDynamicPropertyValueLoader.h"
#include "datamodel/objects/IDynamicPropertyValueSaver.h"
#include "math/IFunction.h"

#include "foundation/runtime/TStaticFactory.h"

namespace Orvik::Audio::DSP
{
void RegisterDSPClasses()
{
    using DataModel::Objects::IDynamicPropertyValue;
    using DataModel::Objects::IDynamicPropertyValueLoader;
    using DataModel::Objects::IDynamicPropertyValueSaver;
    // The streams, MIDI buffers and delay lines are built directly by their
    // owners; the framework's storable classes register here.
    Runtime::TStaticFactory<MIDI::CMIDIRoutingTable, IDynamicPropertyValue>::Register();
    // The curve and the proxy are registered as functions, not as property values.
    Runtime::TStaticFactory<CAudioDataCurve, Math::IFunction>::Register();
    Runtime::TStaticFactory<Math::CFunctionMTRefCountProxy, Math::IFunction>::Register();
    Runtime::TStaticFactory<CAudioDataPropertyValue, IDynamicPropertyValue>::Register();
    Runtime::TStaticFactory<CDSPAudioDataPropertyValue, IDynamicPropertyValue>::Register();
    Runtime::TStaticFactory<CAudioFilePropertyLoader, IDynamicPropertyValueLoader>::Register();
    // A separate class from the loader above, so it needs its own entry.
    Runtime::TStaticFactory<CAudioFilePropertyLoaderNoResample, IDynamicPropertyValueLoader>::Register();
    Runtime::TStaticFactory<CAudioFilePropertySaver, IDynamicPropertyValueSaver>::Register();
}
} // namespace Orvik::Audio::DSP
