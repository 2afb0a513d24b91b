#pragma once

namespace Orvik::DataModel::Objects
{
class CMTSharedMetadata;
}

namespace Orvik::Audio
{
// Gives a custom property's metadata the loaders of audio files, by name:
// "wav_file_loader", "flac_file_loader", "mp3_file_loader",
// "aiff_file_loader", "aif_file_loader" and "ANY_file_loader" (every other
// extension, decoded through FFmpeg). With resample the loaded values follow
// the processing rate (CAudioFilePropertyLoader), else they keep the file's
// rate (CAudioFilePropertyLoaderNoResample).
void RegisterAudioFileLoaders(DataModel::Objects::CMTSharedMetadata& metadata, bool resample);
} // namespace Orvik::Audio
