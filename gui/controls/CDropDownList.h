#pragma once

#include "foundation/core/CEventProvider.h"
#include "gui/controls/CDropDownListWidgetBase.h"
#include "gui/controls/IDropDownListEventsHandler.h"

#include <memory>

namespace Orvik::GUI::Widgets
{
// A drop-down list that turns each selection change of the user into a plain
// event; listeners read GetSelectedIndex.
class CDropDownList : public CDropDownListWidgetBase
{
public:
    class CDropDownListEventsHandler : public IDropDownListEventsHandler
    {
    public:
        CDropDownListEventsHandler();
        void OnSelectionEndOk() override {}
        void OnSelectionChange(std::int32_t index) override;
        void OnSelectionEndCancel() override {}
        Core::IEventProvider& GetSelectionChangedEvent() { return *m_selectionChanged; }

    private:
        // Shared with a running notification, which a listener destroying
        // the list must not cut short.
        std::shared_ptr<Core::CEventProvider> m_selectionChanged;
    };

    Core::IEventProvider& GetSelectionChangedEvent() { return m_handler.GetSelectionChangedEvent(); }
    IDropDownListEventsHandler& GetEventsHandler() override { return m_handler; }

private:
    CDropDownListEventsHandler m_handler;
};
} // namespace Orvik::GUI::Widgets
