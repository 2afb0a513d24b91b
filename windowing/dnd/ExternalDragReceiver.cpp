/*
 * Receives the drags of other programs from the transfer back-end and replays them on the drop
 * targets registered here. Moves enter, update or leave the target under the pointer; a leave or a
 * drop ends the drag and discards its data object. One receiver serves one drag after another, so
 * both members must be null again when a drag ends.
 */
#include "windowing/dnd/ExternalDragReceiver.h"

#include "windowing/dnd/DropTargetRegistry.h"
#include "windowing/dnd/ExternalDataObject.h"
#include "system/platform/clipboard/IExternalDragSink.h"

namespace wl
{
namespace
{
// Turns another program's drag into DragEnter, DragOver, DragLeave and Drop
// on the target under the pointer, with an ExternalDataObject over its offer.
// Called on the GUI thread only.
class ExternalDragReceiver final : public IExternalDragSink
{
public:
    DWORD ExternalDragOver(int x, int y, DWORD keys, DWORD allowed) override
    {
        const POINT point{x, y};
        // Made on the first move and kept for the whole drag, so blocks already fetched are reused
        // when the pointer passes to another target.
        EnsureData();
        IDropTarget* const target = detail::DropTargetAt(point);
        DWORD effect = allowed;
        if (target != m_target)
        {
            Leave();
            m_target = target;
            if (m_target != nullptr)
            {
                m_target->DragEnter(m_data, keys, point, &effect);
            }
        }
        else if (target != nullptr)
        {
            // The same target was found again; m_target already holds a reference, so the new one
            // is given back.
            target->Release();
            m_target->DragOver(keys, point, &effect);
        }
        // With no target, effect still has its starting value, all allowed effects, and must not
        // be returned as an answer.
        return m_target != nullptr ? effect & allowed : DROPEFFECT_NONE;
    }

    void ExternalDragLeave() override
    {
        Leave();
        Forget();
    }

    DWORD ExternalDrop(int x, int y, DWORD keys, DWORD allowed) override
    {
        const POINT point{x, y};
        IDropTarget* const target = detail::DropTargetAt(point);
        DWORD effect = allowed;
        if (target != m_target)
        {
            // Dropped where the last move did not reach: the target there
            // is entered first.
            Leave();
            m_target = target;
            if (m_target != nullptr)
            {
                // A drop may arrive without any move before it, and then no data object exists
                // yet.
                EnsureData();
                m_target->DragEnter(m_data, keys, point, &effect);
                // DragEnter has written its answer here; Drop must start from the full allowed set
                // again.
                effect = allowed;
            }
        }
        else if (target != nullptr)
        {
            target->Release();
        }
        if (m_target != nullptr)
        {
            m_target->Drop(m_data, keys, point, &effect);
            // Drop ends the visit by itself, so the target is released without a DragLeave.
            m_target->Release();
            m_target = nullptr;
        }
        else
        {
            effect = DROPEFFECT_NONE;
        }
        // The next drag has a different offer and needs a new data object.
        Forget();
        return effect & allowed;
    }

private:
    void Leave()
    {
        if (m_target != nullptr)
        {
            m_target->DragLeave();
            m_target->Release();
            m_target = nullptr;
        }
    }

    void EnsureData()
    {
        if (m_data == nullptr)
        {
            m_data = ExternalDataObject::ForCurrentDrag();
        }
    }

    void Forget()
    {
        if (m_data != nullptr)
        {
            m_data->Release();
            m_data = nullptr;
        }
    }

    // Owns a reference while a target is entered; null between targets.
    IDropTarget* m_target = nullptr;
    ExternalDataObject* m_data = nullptr;
};
} // namespace

void InstallExternalDragReceiver()
{
    // Created once and never deleted. Installing it again at each registration just sets the same
    // pointer.
    static ExternalDragReceiver* const receiver = new ExternalDragReceiver;
    SetExternalDragSink(receiver);
}
} // namespace wl
