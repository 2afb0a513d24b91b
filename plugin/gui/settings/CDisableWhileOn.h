#pragma once

#include "datamodel/core/TIValue.h"
#include "foundation/core/IEnable.h"
#include "foundation/core/TCommand.h"

#include <vector>

namespace Orvik::Audio::Plugin
{
// Keeps controls disabled while a flag is on and enabled while it is off,
// from the moment each is added. Without a flag nothing is ever disabled.
// The flag and the controls outlive the binding.
class CDisableWhileOn
{
public:
    explicit CDisableWhileOn(Core::TIValue<bool>* flag);
    CDisableWhileOn(const CDisableWhileOn&) = delete;
    CDisableWhileOn& operator=(const CDisableWhileOn&) = delete;
    ~CDisableWhileOn();

    void Add(Core::IEnable& control);
    // Forgets every control.
    void Clear() { m_controls.clear(); }

private:
    void Apply();

    Core::TIValue<bool>* m_flag;
    std::vector<Core::IEnable*> m_controls;
    Core::TCommand<CDisableWhileOn> m_listener;
};
} // namespace Orvik::Audio::Plugin
