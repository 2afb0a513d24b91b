#pragma once

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::GUI
{
class IWidget;
}

namespace Orvik::Runtime
{
// The native widget view of a model object ("orvikUI.current_widget").
template <> struct TTypeIdentity<GUI::IWidget>
{
    static constexpr const char* Name = "IWidget";
    static constexpr const char* Id = "{A7B13CEA-ECF8-47D4-9AC4-B31C2D70D463}";
};
} // namespace Orvik::Runtime
