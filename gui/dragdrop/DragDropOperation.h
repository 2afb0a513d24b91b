#pragma once

namespace Orvik::GUI
{
class IMouseEvent;

// A set of drag-and-drop operations, the bits of the native drop effects.
namespace DragDropOperation
{
constexpr int kNone = 0;
constexpr int kCopy = 1;
constexpr int kMove = 2;
constexpr int kLink = 4;
} // namespace DragDropOperation

// One operation of the mask as the keys choose it: Ctrl copies, Alt links,
// else move, copy, link in that order of preference.
int ChooseDropOperation(const IMouseEvent& event, int mask);
} // namespace Orvik::GUI
