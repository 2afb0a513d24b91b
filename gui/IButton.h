#pragma once

#include "gui/IWidget.h"

namespace Orvik::GUI
{
// A push button as dialogs drive it.
class IButton : public virtual IWidget
{
public:
    // Shows or removes the default-button look and remembers the choice.
    virtual void SetDefault(bool isDefault) = 0;
    // Presses the button as if the user clicked it.
    virtual void Click() = 0;
};
} // namespace Orvik::GUI
