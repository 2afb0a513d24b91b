#pragma once

// The registration of each system class of the controls.
namespace wl::detail
{
void RegisterButtonClass();
void RegisterEditClass();
void RegisterMenuPopupClass();
} // namespace wl::detail
