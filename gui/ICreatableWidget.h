#pragma once

#include "gui/IChildCreate.h"
#include "gui/IWidget.h"

namespace Orvik::GUI
{
// A widget that can be created inside a parent.
class ICreatableWidget : public virtual IWidget, public virtual IChildCreate
{
};
} // namespace Orvik::GUI
