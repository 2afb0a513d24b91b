#pragma once

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/TIArgNotify.h"
#include "gui/CKeyEventProvider.h"
#include "gui/IKeyEventFilter.h"

#include <map>
#include <memory>

namespace Orvik::GUI
{
// The key events of a widget, one provider per listening filter (a null
// filter passes everything). Providers that lost their last listener are
// dropped at the next Accept or Notify; a later request makes a new one.
class CKeyEventsManager : public virtual IKeyEventFilter, public virtual Core::TIArgNotify<const IKeyEvent&>
{
public:
    CKeyEventsManager() = default;
    CKeyEventsManager(const CKeyEventsManager&) = delete;
    CKeyEventsManager& operator=(const CKeyEventsManager&) = delete;

    // The same provider for the same filter while it has listeners.
    virtual Core::TIArgEventProvider<const IKeyEvent&>& GetKeyEvent(IKeyEventFilter* filter);
    // Some filter with listeners lets the event through.
    bool Accept(const IKeyEvent& event) override;
    // Notifies every provider whose filter lets the event through, once. A
    // listener may add or remove listeners and filters meanwhile.
    void Notify(const IKeyEvent& event) override;

private:
    void DropProvidersWithoutListeners();

    std::map<IKeyEventFilter*, std::unique_ptr<CKeyEventProvider>> m_providers;
    int m_walks = 0;
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::GUI
