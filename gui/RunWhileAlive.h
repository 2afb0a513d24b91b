#pragma once

#include "foundation/core/CDestroyGuard.h"

namespace Orvik::GUI
{
// Runs the steps in order and stops as soon as one of them destroyed the
// object that owns the guard: the steps that follow would touch it.
template <class... Steps> void RunWhileAlive(Core::CDestroyGuard& guard, Steps&&... steps)
{
    const Core::CDestroyGuard::Scope alive(guard);
    (
        [&]
        {
            if (!alive.Destroyed())
            {
                steps();
            }
        }(),
        ...);
}
} // namespace Orvik::GUI
