/*
 * Passes a selection change on as an event without the index, holding the provider alive until its
 * listeners have run.
 */
#include "gui/controls/CDropDownList.h"

namespace Orvik::GUI::Widgets
{
CDropDownList::CDropDownListEventsHandler::CDropDownListEventsHandler()
    : m_selectionChanged(std::make_shared<Core::CEventProvider>())
{
}

void CDropDownList::CDropDownListEventsHandler::OnSelectionChange(std::int32_t)
{
    const std::shared_ptr<Core::CEventProvider> event = m_selectionChanged;
    event->Notify();
}
} // namespace Orvik::GUI::Widgets
