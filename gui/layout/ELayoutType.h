#pragma once

namespace Orvik::Layout
{
// How a group places its children: in a row ("horizontal"), a column
// ("vertical") or on top of each other ("stack").
enum ELayoutType
{
    kLayoutRow = 0,
    kLayoutColumn = 1,
    kLayoutStacked = 2
};
} // namespace Orvik::Layout
