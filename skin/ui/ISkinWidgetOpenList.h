#pragma once

#include "foundation/core/TIReturnCommand.h"

namespace Orvik::AppEngine
{
// The ordered "open" commands of a skin: they create the native windows of
// the skin's widgets and windows once the skin runs. Child lists (those of
// nested skins and windows) are executed in their place in the order.
class ISkinWidgetOpenList
{
public:
    // The list owns the command.
    virtual void AddCommand(Core::TIReturnCommand<bool>* command) = 0;
    virtual void AddChild(ISkinWidgetOpenList* child) = 0;
    virtual void RemoveChild(ISkinWidgetOpenList* child) = 0;
    // Makes every entry pending again, in the children too.
    virtual void Reset() = 0;
    virtual bool IsEnabled() const = 0;
    // Also enables or disables every child.
    virtual void SetEnabled(bool enabled) = 0;
    // Runs the pending entries in order; true when every entry is done.
    // A disabled list runs nothing and answers false.
    virtual bool Execute() = 0;
    virtual ~ISkinWidgetOpenList() = default;
};
} // namespace Orvik::AppEngine
