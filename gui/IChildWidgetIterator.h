#pragma once

#include "foundation/containers/IIterator.h"

namespace Orvik::GUI
{
class IWidget;

// The child widgets of a native widget, bottom of the z-order first (the
// order of painting).
class IChildWidgetIterator : public virtual Containers::IIterator<IWidget>
{
public:
    // Flag of CreateChildIterator: foreign child windows are visited too, each
    // through its widget adapter.
    static constexpr int kCreateAdapters = 1;
};
} // namespace Orvik::GUI
