#pragma once

// The registration of each system class of the controls.
namespace wl::detail
{
void RegisterButtonClass();
void RegisterEditClass();
void RegisterComboBoxClass();
void RegisterTabClass();
void RegisterMenuPopupClass();
} // namespace wl::detail
