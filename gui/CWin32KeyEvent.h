#pragma once

#include "gui/CWin32EventBase.h"
#include "gui/IKeyEvent.h"

namespace Orvik::GUI
{
// Key presses and releases, and characters (WM_CHAR carries one whole code
// point).
class CWin32KeyEvent : public CWin32EventBase, public virtual IKeyEvent
{
public:
    explicit CWin32KeyEvent(INativeEvent& native) : CWin32EventBase(native) {}
    Keys::EVirtualKey GetKey() const override;
    char GetChar() const override;
    const char* GetUTF8Char() const override;
    bool IsKeyDown(EModifierKey key) const override { return GUI::IsKeyDown(key); }
    std::uint16_t GetRepeatCount() const override { return wl::LOWORD(static_cast<std::uint64_t>(LParam())); }

private:
    bool IsCharacter() const;

    mutable char m_utf8[5] = {};
};
} // namespace Orvik::GUI
