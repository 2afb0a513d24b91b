#pragma once

#include <cstdint>

namespace Orvik::DataModel::GUIWidgets::PushableWidget
{
// How a clickable widget looks at a moment; graphics choose their image by it.
enum EStateValue : std::int32_t
{
    kDisabled = 0,
    kNormal = 1,
    kFocused = 2,
    kHovered = 3,
    kPushed = 4
};

inline constexpr int kStateCount = 5;
} // namespace Orvik::DataModel::GUIWidgets::PushableWidget
