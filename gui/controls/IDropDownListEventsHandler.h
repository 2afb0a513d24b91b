#pragma once

#include <cstdint>

// What a drop-down list calls on the user's selection notifications.
class IDropDownListEventsHandler
{
public:
    // The user closed the list accepting an item.
    virtual void OnSelectionEndOk() = 0;
    // The user changed the selection; -1 when none.
    virtual void OnSelectionChange(std::int32_t index) = 0;
    // The user closed the list without choosing.
    virtual void OnSelectionEndCancel() = 0;
    virtual ~IDropDownListEventsHandler() = default;
};
