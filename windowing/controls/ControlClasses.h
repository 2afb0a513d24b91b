#pragma once

// The registration of each system class of the controls.
namespace wl::detail
{
void RegisterButtonClass();
void RegisterEditClass();
void RegisterComboBoxClass();
void RegisterTabClass();
void RegisterTooltipClass();
void RegisterMenuPopupClass();
// Lets the core hand presses on window scroll bars and their painting over.
void InstallFrameControls();
} // namespace wl::detail
