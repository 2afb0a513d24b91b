#pragma once

namespace Orvik::Core
{
class IEventProvider;
}

namespace Orvik::Serialization
{
// The undo and redo history of one object: snapshots of its state, and the
// restoring of a neighbouring snapshot.
class IHistoryManager
{
public:
    // A newer snapshot than the current one exists.
    virtual bool CanRedo() const = 0;
    // An older snapshot than the current one exists.
    virtual bool CanUndo() const = 0;
    // Restores the object from the next newer snapshot.
    virtual void Redo() = 0;
    // Restores the object from the next older snapshot.
    virtual void Undo() = 0;
    // Takes a new snapshot of the object.
    virtual void SaveState() = 0;
    // Takes the object's state again into the current snapshot.
    virtual void UpdateCurrentState() = 0;
    // Forgets every snapshot.
    virtual void Clear() = 0;
    // True while Undo or Redo is restoring the object.
    virtual bool IsRestoring() const = 0;
    // Fire when CanRedo, resp. CanUndo, may have changed.
    virtual Core::IEventProvider* GetCanRedoChangedEventProvider() = 0;
    virtual Core::IEventProvider* GetCanUndoChangedEventProvider() = 0;
    virtual ~IHistoryManager() = default;
};
} // namespace Orvik::Serialization
