#pragma once

#include "foundation/core/ICommand.h"
#include "windowing/core/Timers.h"
#include "system/ITimerProvider.h"

#include <cstdint>
#include <unordered_map>

namespace Orvik::GUI
{
// Timers on the window of an owner (anything with GetNativeHandle), run on
// the window's thread: each command is a native timer whose identifier is the
// command's address. Commands are remembered with their period, so timers
// started before the window exists, or before it is created again, start when
// ArmTimers is called after the window's creation.
template <class Owner> class TGUIWin32TimerProvider : public System::ITimerProvider
{
public:
    explicit TGUIWin32TimerProvider(Owner& owner) : m_owner(owner) {}
    TGUIWin32TimerProvider(const TGUIWin32TimerProvider&) = delete;
    TGUIWin32TimerProvider& operator=(const TGUIWin32TimerProvider&) = delete;

    // A command already running keeps its first period.
    bool StartTimer(int intervalMs, Core::ICommand* command) override
    {
        if (command == nullptr)
        {
            return false;
        }
        const auto [entry, added] = m_periods.emplace(command, intervalMs);
        if (const wl::HWND window = m_owner.GetNativeHandle())
        {
            wl::SetTimer(window, Identifier(command), static_cast<wl::UINT>(entry->second), nullptr);
        }
        return true;
    }

    void StopTimer(Core::ICommand* command, bool deleteCommand) override
    {
        if (const wl::HWND window = m_owner.GetNativeHandle(); window != nullptr && command != nullptr)
        {
            wl::KillTimer(window, Identifier(command));
        }
        m_periods.erase(command);
        if (deleteCommand)
        {
            delete command;
        }
    }

    // WM_TIMER: runs the command of the identifier; unknown ones are ignored.
    // The command may stop itself, deleting itself, while it runs.
    void OnTimer(wl::WPARAM identifier)
    {
        for (const auto& [command, period] : m_periods)
        {
            if (Identifier(command) == identifier)
            {
                command->Execute();
                return;
            }
        }
    }

    // After the window's creation: starts every remembered timer on it.
    void ArmTimers()
    {
        if (const wl::HWND window = m_owner.GetNativeHandle())
        {
            for (const auto& [command, period] : m_periods)
            {
                wl::SetTimer(window, Identifier(command), static_cast<wl::UINT>(period), nullptr);
            }
        }
    }

private:
    static wl::UINT_PTR Identifier(Core::ICommand* command)
    {
        return reinterpret_cast<wl::UINT_PTR>(command);
    }

    Owner& m_owner;
    std::unordered_map<Core::ICommand*, int> m_periods;
};
} // namespace Orvik::GUI
