/*
 * Decides which operation a drag over the target would perform and, on a drop, hands the data to
 * the matching receivers. Entering, moving and querying share one path, Hover, which narrows the
 * allowed operations to those the receivers accept and lets ChooseDropOperation pick from them.
 * Drop chooses afresh the same way, then delivers. Receivers are held as plain pointers and must
 * outlive their use by the target.
 */
#include "gui/dragdrop/CDragDropTargetBase.h"

#include "foundation/containers/TStdConstValueIterator.h"

#include <memory>

namespace Orvik::GUI
{
bool CDragDropTargetBase::AddDataReceiver(IClipboardDataReceiver* receiver, int operations)
{
    if (receiver == nullptr)
    {
        return false;
    }
    // Stored whether or not it lists formats, since the format set only feeds
    // CreateFormatsIterator and plays no part in accepting data. A receiver added twice is stored
    // twice and can be handed the same drop twice.
    m_receivers.push_back({receiver, operations});
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(
        receiver->CreateFormatsIterator());
    if (formats != nullptr)
    {
        for (formats->Reset(); !formats->IsDone(); formats->Next())
        {
            if (const char* format = formats->GetValue())
            {
                m_formats.insert(format);
            }
        }
    }
    return true;
}

int CDragDropTargetBase::GetAcceptedOperations(System::IClipboard* data, int allowed)
{
    int accepted = DragDropOperation::kNone;
    for (const Receiver& entry : m_receivers)
    {
        if (entry.receiver->CanReceive(data))
        {
            accepted |= entry.operations;
        }
    }
    // With one receiver for copy and one for move, both able to read the data, a source allowing
    // only copy gets copy.
    return allowed & accepted;
}

Containers::IConstValueIterator<const char*>* CDragDropTargetBase::CreateFormatsIterator()
{
    using Formats = decltype(m_formats);
    auto name = [](const std::string& format) { return format.c_str(); };
    return new Containers::TStdConstValueIterator<const char*, Formats, decltype(name)>(m_formats, name);
}

int CDragDropTargetBase::Hover(System::IClipboard* data, const IMouseEvent& event, int allowed)
{
    const int operation = ChooseDropOperation(event, GetAcceptedOperations(data, allowed));
    SetOperation(operation);
    // A refusal sets the operation to none but does not end hovering; DragLeave or Drop does that.
    if (operation != DragDropOperation::kNone)
    {
        SetHovering(true);
    }
    return operation;
}

int CDragDropTargetBase::DragEnter(System::IClipboard* data, const IMouseEvent& event, int allowed)
{
    return Hover(data, event, allowed);
}

int CDragDropTargetBase::DragOver(System::IClipboard* data, const IMouseEvent& event, int allowed)
{
    return Hover(data, event, allowed);
}

int CDragDropTargetBase::QueryDrop(System::IClipboard* data, const IMouseEvent& event, int allowed)
{
    return Hover(data, event, allowed);
}

void CDragDropTargetBase::DragLeave()
{
    SetOperation(DragDropOperation::kNone);
    SetHovering(false);
}

int CDragDropTargetBase::Drop(System::IClipboard* data, const IMouseEvent& event, int allowed)
{
    int operation = ChooseDropOperation(event, GetAcceptedOperations(data, allowed));
    SetOperation(operation);
    // Fires before any receiver runs, and also when the operation is none.
    m_dropped.Notify();
    bool received = false;
    if (operation != DragDropOperation::kNone)
    {
        for (const Receiver& entry : m_receivers)
        {
            // The choice was made from all receivers together, so each is checked again: a
            // move-only receiver is passed over when copy was chosen.
            if ((entry.operations & operation) != 0 && entry.receiver->CanReceive(data))
            {
                // The |= form calls every matching receiver, even after one has already taken the
                // data.
                received |= entry.receiver->Receive(data);
            }
        }
    }
    if (!received)
    {
        operation = DragDropOperation::kNone;
    }
    // Observers learn here if delivery failed. Hovering then ends while the outcome is still
    // readable, and only afterwards is the operation cleared; the local variable keeps the result
    // for the caller.
    SetOperation(operation);
    SetHovering(false);
    SetOperation(DragDropOperation::kNone);
    return operation;
}

void CDragDropTargetBase::SetOperation(int operation)
{
    if (operation != m_operation)
    {
        m_operation = operation;
        m_operationChanged.Notify();
    }
}

void CDragDropTargetBase::SetHovering(bool hovering)
{
    if (hovering != m_hovering)
    {
        m_hovering = hovering;
        m_hoveringChanged.Notify();
    }
}
} // namespace Orvik::GUI
