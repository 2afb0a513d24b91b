#pragma once

namespace Orvik::Graphics
{
// How a text drawer lays out its line; initially a single line centred
// both ways, not rotated.
struct CTextLayoutOptions
{
    static constexpr int kSingleLine = 1;
    static constexpr int kWordBreak = 2;
    // Vertical: 0 top, 1 centre, 2 bottom; horizontal: 0 left, 1 centre,
    // 2 right.
    static constexpr int kTop = 0;
    static constexpr int kLeft = 0;
    static constexpr int kCentre = 1;
    static constexpr int kBottom = 2;
    static constexpr int kRight = 2;

    bool operator==(const CTextLayoutOptions& other) const = default;

    int flags = kSingleLine;
    int verticalAlignment = kCentre;
    int horizontalAlignment = kCentre;
    // Degrees, counter-clockwise on the screen.
    double angle = 0;
};
} // namespace Orvik::Graphics
