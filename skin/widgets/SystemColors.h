#pragma once

namespace Orvik::DataModel::GUIWidgets
{
// The system colours that text widgets start with.
inline constexpr int kWindowTextColor = 0;
inline constexpr int kWindowColor = 3;
} // namespace Orvik::DataModel::GUIWidgets
