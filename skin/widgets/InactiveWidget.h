#pragma once

#include <cstdint>

namespace Orvik::DataModel::GUIWidgets::InactiveWidget
{
// How a widget that takes no input looks; the value is also its image index.
enum EStateValue : std::int32_t
{
    kDisabled = 0,
    kNormal = 1
};

inline constexpr int kStateCount = 2;
} // namespace Orvik::DataModel::GUIWidgets::InactiveWidget
