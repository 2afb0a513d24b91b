#pragma once

#include "windowing/core/Backend.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace wl
{
// The limits of the cursor-file reader: larger files, images, frame counts
// or animations are refused.
constexpr std::size_t kMostCursorFileBytes = 8 * 1024 * 1024;
constexpr int kMostCursorImagesPerFile = 64;
constexpr int kMostCursorSide = 256;
constexpr int kMostCursorFrames = 1024;
constexpr int kMostCursorSteps = 4096;
constexpr std::size_t kMostCursorPixels = 4 * 1024 * 1024;

// Reads a static cursor (.cur; an icon file gives a centred hotspot) or an
// animated one (.ani: RIFF "ACON" with icon frames, optional rates and
// sequence). Of each icon the image closest to the preferred size is taken
// (the larger on a tie), with its hotspot; 1, 4, 8, 24 and 32-bit images
// with their masks (BI_RGB). An animation gives one frame per step with its
// delay in milliseconds, the hotspot being that of its first step. Every
// count, offset and size is checked against the data and the limits above;
// on failure the cursor is left unchanged and the error says why.
bool ReadCursorFile(const std::uint8_t* data, std::size_t size, int preferredSize, CursorImage& cursor,
                    std::string* error = nullptr);
} // namespace wl
