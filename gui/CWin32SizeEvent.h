/*
 * Gives listeners the size from a size message in logical units, decoded at each call.
 */
#pragma once

#include "gui/CWin32EventBase.h"
#include "gui/ISizeEvent.h"

namespace Orvik::GUI
{
class CWin32SizeEvent : public CWin32EventBase, public virtual ISizeEvent
{
public:
    explicit CWin32SizeEvent(INativeEvent& native) : CWin32EventBase(native) {}
    Core::C2DSize GetSize() const override;
};
} // namespace Orvik::GUI
