/*
 * Turns the edges a plug-in reports into a size and cuts a size down to a bound, each side on its
 * own.
 */
#include "hosting/EditorSize.h"

#include <algorithm>
#include <climits>

namespace Orvik::Audio::PluginHost
{
Core::C2DSize EditorSizeFromRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    // The clamp comes before the cast, so the value fits an int: from 10 to 5 gives -5, which
    // becomes 1.
    const auto side = [](std::int64_t from, std::int64_t to)
    { return static_cast<int>(std::clamp<std::int64_t>(to - from, 1, INT_MAX)); };
    return Core::C2DSize(side(left, right), side(top, bottom));
}

Core::C2DSize ClipEditorSize(const Core::C2DSize& size, const Core::C2DSize& bound)
{
    // There is no lower limit here: a bound with a side of 0 gives 0.
    return Core::C2DSize(std::min(size.width, bound.width), std::min(size.height, bound.height));
}
} // namespace Orvik::Audio::PluginHost
