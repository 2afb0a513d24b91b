#include "hosting/EditorSize.h"

#include <algorithm>

namespace Orvik::Audio::PluginHost
{
Core::C2DSize EditorSizeFromRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    const auto side = [](std::int64_t from, std::int64_t to)
    { return static_cast<int>(std::clamp<std::int64_t>(to - from, 1, kMaxEditorSide)); };
    return Core::C2DSize(side(left, right), side(top, bottom));
}
} // namespace Orvik::Audio::PluginHost
