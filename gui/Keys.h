#pragma once

#include <cstdint>

namespace Orvik::GUI::Keys
{
// The framework's key codes; every native key without its own code is kOther.
enum EVirtualKey : std::int32_t
{
    kNone = 0, // a character message
    kEnter = 1,
    kSpace = 2,
    kTab = 3,
    kEscape = 4,
    kShift = 5,
    kAlt = 6,
    kCmd = 7,
    kCtrl = 8,
    kArrowUp = 9,
    kArrowDown = 10,
    kArrowLeft = 11,
    kArrowRight = 12,
    kPageUp = 13,
    kPageDown = 14,
    kInsert = 15,
    kDelete = 16,
    kBackspace = 17,
    kF1 = 18,
    kF20 = 37,
    kOther = 38
};
} // namespace Orvik::GUI::Keys

namespace Orvik::GUI
{
enum EModifierKey : std::int32_t
{
    kModifierAlt = 0,
    kModifierShift = 1,
    kModifierCmd = 2, // no native key: never down
    kModifierCtrl = 3
};

enum EMouseButton : std::int32_t
{
    kMouseLeft = 0,
    kMouseRight = 1,
    kMouseMiddle = 2,
    kMouseExtra = 3 // either extra button
};

// The framework key code of a native virtual key.
Keys::EVirtualKey ToVirtualKey(unsigned virtualKey);
// The native virtual key of a modifier, 0 for one without a key.
unsigned ModifierToVirtualKey(EModifierKey key);
// Whether the modifier is down in the calling thread's key state as of the
// message being processed.
bool IsKeyDown(EModifierKey key);
// The physical state of a mouse button now: 0 primary, 1 secondary,
// 2 middle, 3 and 4 the extra buttons; other indices are never down.
bool IsMouseButtonDown(int button);
} // namespace Orvik::GUI
