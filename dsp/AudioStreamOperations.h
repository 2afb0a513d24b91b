#pragma once

#include "dsp/IAudioStream.h"

#include "foundation/containers/IVector.h"

#include <cstdint>

namespace Orvik::Math
{
class IBaseFunction;
}

namespace Orvik::Audio::DSP
{
// Free operations on streams and stream lists. n is a sample count; sample k
// lies at k * increment of each stream. Sources are read through
// GetConstSamples, destinations written through GetSamples. None of them
// allocates. Operations over two lists run over the shorter count; entries
// that a list gives as null are skipped.
using AudioStreamList = Containers::IConstVector<IAudioStream>;
using WritableAudioStreamList = Containers::IVector<IAudioStream>;

// Copies n samples. When the copy covers the whole destination (n equals its
// length) from a silent source, only the destination's silent flag is set.
// A source without samples reads as zeros; into a constant destination one
// value is written.
void CopyAudioStream(const IAudioStream& source, IAudioStream& destination, int n);
// Copies source i to destination i; further destinations receive the last
// source, so a mono source feeds every channel. Nothing with an empty source.
void CopyAudioStreams(const AudioStreamList& source, WritableAudioStreamList& destination, int n);
// As CopyAudioStreams, but further destinations are silenced over n samples.
void CopyAudioStreamsOrSilence(const AudioStreamList& source, WritableAudioStreamList& destination, int n);
// destination[k] += source[k]; nothing from a silent source, for n < 1 or
// when either side has no samples.
void AddAudioStream(const IAudioStream& source, IAudioStream& destination, int n);
// Adds source i into destination i; further destinations receive the last source.
void AddAudioStreams(const AudioStreamList& source, WritableAudioStreamList& destination, int n);
// Over the whole stream it sets the silent flag; over part of it, it writes
// zeros (the stream then is not silent).
void SilenceAudioStream(IAudioStream& stream, int n);
void SilenceAudioStreams(WritableAudioStreamList& streams, int n);
// Zeroes every sample and sets the silent flag.
void ClearAudioStream(IAudioStream& stream);
void ClearAudioStreams(WritableAudioStreamList& streams);

// Linear cross-fade o[k] = a[k] + (b[k] - a[k]) * ramp, the ramp advancing by
// step per sample and held within [0, 1]; the final ramp is written back.
// True while the ramp lies strictly between 0 and 1. A positive step fades
// from a to b.
bool CrossFadeAudioStream(const IAudioStream& a, const IAudioStream& b, IAudioStream& destination, int n,
                          float& ramp, float step);
// The same on every destination channel (at most channelLimit when that is
// not negative), each starting from the caller's ramp; a channel beyond a
// source list reads silence from it.
bool CrossFadeAudioStreams(const AudioStreamList& a, const AudioStreamList& b,
                           WritableAudioStreamList& destination, int n, float& ramp, float step,
                           int channelLimit = -1);
// destination[k] = gain * source[k], the gain being the ramp (or shape(ramp)
// when a shape is given) advanced by step per sample within [0, 1]. Every
// destination channel starts from the caller's ramp; one beyond the source
// list reads silence. The final ramp is written back; true while 0 < ramp < 1.
bool ApplyGainRamp(const AudioStreamList& source, WritableAudioStreamList& destination, int n, float& ramp,
                   float step, const Math::IBaseFunction* shape = nullptr);
// The same walking backwards: the ramp starts at the last sample of each
// stream, so a fade-out reaches its end value at the stream end. Works in place.
bool ApplyGainRampFromEnd(const AudioStreamList& source, WritableAudioStreamList& destination, int n,
                          float& ramp, float step, const Math::IBaseFunction* shape = nullptr);

// Sample-wise equality over n samples (n < 0: the longer length; unequal
// when only one stream reaches n). NaN compares equal; flags are ignored.
bool AudioStreamEqual(const IAudioStream& a, const IAudioStream& b, std::int64_t n);
bool AudioStreamsEqual(const AudioStreamList& a, const AudioStreamList& b, std::int64_t n);
// True when every stream is flagged silent (an empty list is silent).
bool AreAudioStreamsSilent(const AudioStreamList& streams);
// True when every stream is silent, or constant with |value| < threshold, or
// varying with no |sample| > threshold.
bool AreAudioStreamsBelowThreshold(const AudioStreamList& streams, float threshold);
// 1 + the index of the last sample with |x| > threshold (0 when none or when
// silent); a constant stream is wholly active when |value| >= threshold.
int GetAudioStreamActiveLength(const IAudioStream& stream, float threshold);
int GetAudioStreamsActiveLength(const AudioStreamList& streams, float threshold);
// Replaces every NaN or infinite value of count floats by 0; finite values,
// beyond ±1 included, stay. Answers the number of values replaced.
std::int64_t ZeroNonFiniteSamples(float* samples, std::int64_t count);
// The base of the one interleaved buffer that every stream of the list views
// (each stream's offset from it below the largest increment), or null. The
// span in floats is written to span when given.
const float* GetInterleavedBuffer(const AudioStreamList& streams, std::int64_t* span = nullptr);
// Stream index's offset in floats within that buffer, or -1.
int GetInterleavedChannelOffset(const AudioStreamList& streams, int index);
} // namespace Orvik::Audio::DSP
