#pragma once

#include "gui/IEvent.h"
#include "gui/Keys.h"

#include <cstdint>

namespace Orvik::GUI
{
class IKeyEvent : public virtual IEvent
{
public:
    // kNone for a character message.
    virtual Keys::EVirtualKey GetKey() const = 0;
    // The low byte of the character, 0xFF for a key message.
    virtual char GetChar() const = 0;
    // The character as zero-terminated UTF-8, null for a key message.
    virtual const char* GetUTF8Char() const = 0;
    virtual bool IsKeyDown(EModifierKey key) const = 0;
    virtual std::uint16_t GetRepeatCount() const = 0;
};
} // namespace Orvik::GUI
