/*
 * Loads an audio file into a new property value through one shared helper; the two loaders differ
 * only in the resample flag they pass.
 */
#include "dsp/CAudioFilePropertyLoader.h"

#include "dsp/CAudioData.h"
#include "dsp/CAudioDataPropertyValue.h"

namespace Orvik::Audio
{
namespace
{
DataModel::Objects::IDynamicPropertyValue* LoadAudioFile(const char* path, bool autoResample)
{
    std::unique_ptr<CAudioData> data = CAudioData::LoadFile(path, -1.0, nullptr, 1);
    // release() ends the unique_ptr's ownership, leaving the value with the only pointer.
    return data != nullptr ? new CAudioDataPropertyValue(data.release(), autoResample) : nullptr;
}
} // namespace

DataModel::Objects::IDynamicPropertyValue* CAudioFilePropertyLoader::Load(const char* path)
{
    return LoadAudioFile(path, true);
}

DataModel::Objects::IDynamicPropertyValue* CAudioFilePropertyLoaderNoResample::Load(const char* path)
{
    return LoadAudioFile(path, false);
}
} // namespace Orvik::Audio
