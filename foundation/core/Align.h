#pragma once

// Where something smaller than its space sits in it; stored as int.
namespace Orvik::Core::Align
{
enum EHAlign
{
    kLeft = 0,
    kHCenter = 1,
    kRight = 2
};

enum EVAlign
{
    kTop = 0,
    kVCenter = 1,
    kBottom = 2
};
} // namespace Orvik::Core::Align
