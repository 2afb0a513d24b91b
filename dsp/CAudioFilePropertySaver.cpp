/*
 * Saves a property value as a WAV file by asking it for its audio data interface.
 */
#include "dsp/CAudioFilePropertySaver.h"

#include "dsp/CAudioData.h"

#include "datamodel/objects/IDynamicPropertyValue.h"

namespace Orvik::Audio
{
bool CAudioFilePropertySaver::Save(const DataModel::Objects::IDynamicPropertyValue& value, const char* path)
{
    // The id must name the type cast to: static_cast checks nothing at run time.
    const auto* data =
        static_cast<const DSP::IAudioData*>(value.GetInterface(Runtime::TTypeIdentity<DSP::IAudioData>::Id));
    return data != nullptr && CAudioData::SaveWav(path, *data);
}
} // namespace Orvik::Audio
