#pragma once

// The sample rate most filter tests run at.
inline constexpr double kRate = 48000.0;
