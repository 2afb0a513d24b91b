#pragma once

#include "foundation/core/C2DSize.h"

#include <cstdint>

namespace Orvik::Audio::PluginHost
{
// The largest side of a hosted plug-in's editor, in pixels.
inline constexpr int kMaxEditorSide = 16384;

// The size of the rectangle a hosted plug-in gives for its editor, computed
// wide (no rectangle overflows) with each side clamped to 1-kMaxEditorSide.
Core::C2DSize EditorSizeFromRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);
} // namespace Orvik::Audio::PluginHost
