#pragma once

#include "foundation/core/C2DSize.h"

#include <cstdint>

namespace Orvik::Audio::PluginHost
{
// The largest side of an editor window's client area while no monitor is
// known, in pixels.
inline constexpr int kMaxEditorSideWithoutMonitor = 4096;

// The size of the rectangle a hosted plug-in gives for its editor, computed
// wide (no rectangle overflows) with each side at least 1 and at most the
// largest int: the size the plug-in claims, which only the window bounds.
Core::C2DSize EditorSizeFromRect(std::int64_t left, std::int64_t top, std::int64_t right,
                                 std::int64_t bottom);

// The part of an editor of the size that a client area of at most the bound
// shows: each side the smaller of the two.
Core::C2DSize ClipEditorSize(const Core::C2DSize& size, const Core::C2DSize& bound);
} // namespace Orvik::Audio::PluginHost
