#pragma once

#include <string>

namespace Orvik::Audio::PluginHost
{
class CPluginInstance;

// The bounds of a capture: outside them nothing is captured.
inline constexpr double kMinCaptureRate = 8000.0;
inline constexpr double kMaxCaptureRate = 768000.0;
inline constexpr int kMaxCaptureBlock = 65536;
inline constexpr int kDefaultCaptureBlock = 4096;
// The longest response kept, in seconds, before the processor's latency.
inline constexpr double kMaxCaptureSeconds = 30.0;
// A sample at or below this magnitude is silence.
inline constexpr float kCaptureSilence = 1e-10f;

// Records the impulse response of the instance's processor, not in real
// time on the calling thread: flushes it with about one second of silence,
// feeds a unit impulse, collects blocks until as many consecutive silent
// blocks as a second holds (at most 30 s plus the latency), trims the
// trailing silence, keeps one channel when all are equal and writes a 32-bit
// float WAV file at the path. Every block's outputs are cleared first. False
// when nothing was written: a rate outside 8-768 kHz or not finite, a block
// above 65,536 (0 or less takes 4096), an instance that throws, or a failed
// write.
bool CaptureImpulse(CPluginInstance& instance, double sampleRate, int blockSize, const std::string& path);

// Saves through CaptureImpulse into "IRCapture<n>.wav" in the folder, from
// the process-wide number on: a name that exists is never touched (the
// file is created exclusively and the next number tried), a failed capture
// leaves no file and keeps its number. The path written, or "".
std::string CaptureToNextFile(CPluginInstance& instance, double sampleRate, int blockSize,
                              const std::string& folder);
} // namespace Orvik::Audio::PluginHost
