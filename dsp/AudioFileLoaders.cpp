/*
 * Registers one loader type under six names in a property's shared metadata; the resample flag
 * decides which of two types that is.
 */
#include "dsp/AudioFileLoaders.h"

#include "dsp/CAudioFilePropertyLoader.h"

#include "datamodel/objects/CMTSharedMetadata.h"
#include "datamodel/objects/TClassObjectFactory.h"

namespace Orvik::Audio
{
namespace
{
template <class Loader> void AddLoaders(DataModel::Objects::CMTSharedMetadata& metadata)
{
    using Factory =
        DataModel::Objects::TClassObjectFactory<DataModel::Objects::IDynamicPropertyValueLoader, Loader>;
    for (const char* name : {"wav_file_loader", "flac_file_loader", "mp3_file_loader", "aiff_file_loader",
                             "aif_file_loader", "ANY_file_loader"})
    {
        // Each name gets its own factory of the same Loader, so the name selects the entry and not
        // a different class.
        metadata.AddNamedObjectsFactory(Factory(name));
    }
}
} // namespace

void RegisterAudioFileLoaders(DataModel::Objects::CMTSharedMetadata& metadata, bool resample)
{
    if (resample)
    {
        AddLoaders<CAudioFilePropertyLoader>(metadata);
    }
    else
    {
        AddLoaders<CAudioFilePropertyLoaderNoResample>(metadata);
    }
}
} // namespace Orvik::Audio
