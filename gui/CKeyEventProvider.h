#pragma once

#include "foundation/core/TArgEventProvider.h"
#include "gui/IKeyEvent.h"

#include <vector>

namespace Orvik::GUI
{
// A key event provider that knows whether anyone still listens.
class CKeyEventProvider : public Core::TArgEventProvider<const IKeyEvent&>
{
public:
    void AddListener(Listener* listener) override;
    void RemoveAllOf(Listener* listener) override;
    void RemoveListener(Listener*& listener, bool deleteIt) override;
    bool HasListeners() const { return !m_listeners.empty(); }

private:
    void Forget(Listener* listener, bool all);

    std::vector<Listener*> m_listeners;
};
} // namespace Orvik::GUI
