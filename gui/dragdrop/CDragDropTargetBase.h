#pragma once

#include "foundation/core/CEventProvider.h"
#include "gui/dragdrop/CEnable.h"
#include "gui/dragdrop/DragDropOperation.h"
#include "gui/dragdrop/IClipboardDataReceiver.h"
#include "gui/dragdrop/IDragDropTarget.h"

#include <set>
#include <string>
#include <vector>

namespace Orvik::GUI
{
// A drop target that hands dropped data to registered receivers, each for a
// set of operations, with its hovering state and operation as observable
// values.
class CDragDropTargetBase : public virtual Core::CEnable, public virtual IDragDropTarget
{
public:
    bool AddDataReceiver(IClipboardDataReceiver* receiver, int operations);
    // The allowed operations that some receiver able to read the data takes.
    int GetAcceptedOperations(System::IClipboard* data, int allowed);

    int GetOperation() const { return m_operation; }
    bool IsHovering() const { return m_hovering; }
    Core::IEventProvider& GetOperationChangedEvent() { return m_operationChanged; }
    Core::IEventProvider& GetHoveringChangedEvent() { return m_hoveringChanged; }
    Core::IEventProvider& GetDroppedEvent() { return m_dropped; }

    bool IsDropTargetAt(const Core::C2DPoint&) override { return IsEnabled(); }
    Containers::IConstValueIterator<const char*>* CreateFormatsIterator() override;
    int DragEnter(System::IClipboard* data, const IMouseEvent& event, int allowed) override;
    int DragOver(System::IClipboard* data, const IMouseEvent& event, int allowed) override;
    void DragLeave() override;
    int QueryDrop(System::IClipboard* data, const IMouseEvent& event, int allowed) override;
    // Runs only the receivers that can read the data and whose operations
    // include the one performed; none when no receiver took the data.
    int Drop(System::IClipboard* data, const IMouseEvent& event, int allowed) override;

private:
    struct Receiver
    {
        IClipboardDataReceiver* receiver;
        int operations;
    };

    int Hover(System::IClipboard* data, const IMouseEvent& event, int allowed);
    void SetOperation(int operation);
    void SetHovering(bool hovering);

    std::vector<Receiver> m_receivers;
    std::set<std::string> m_formats;
    int m_operation = DragDropOperation::kNone;
    bool m_hovering = false;
    Core::CEventProvider m_hoveringChanged;
    Core::CEventProvider m_operationChanged;
    Core::CEventProvider m_dropped;
};
} // namespace Orvik::GUI
