#pragma once

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/serialization/CIncrementalMemDataObject.h"
#include "foundation/serialization/IHistoryManager.h"
#include "foundation/serialization/ISerializable.h"

#include <list>
#include <memory>

namespace Orvik::Serialization
{
// The undo history of one serializable object, the target (not owned; it must
// outlive the history, or the history must be cleared before it goes). Each
// snapshot is the target serialized into an incremental data object based on
// the snapshot before it, so unchanged values are shared between snapshots.
// Undo and Redo restore the target from the neighbouring snapshot, whole, or
// in the difference mode from a partial stream of the values that differ.
// Every snapshot and difference carries the context "ApplicativeContext" =
// "Undo". Listeners are called synchronously. No lock: one thread at a time.
class CIncrementalHistoryManager : public virtual IHistoryManager
{
public:
    explicit CIncrementalHistoryManager(ISerializable* target);
    CIncrementalHistoryManager(const CIncrementalHistoryManager&) = delete;
    CIncrementalHistoryManager& operator=(const CIncrementalHistoryManager&) = delete;
    // Clears the history, with its notifications.
    ~CIncrementalHistoryManager() override;

    // Fires after each snapshot added.
    virtual Core::IEventProvider* GetStateSavedEventProvider();

    // The most snapshots kept: a negative count (-1, the default) keeps all,
    // 0 takes none. Snapshots beyond it are dropped one per SaveState.
    void SetMaxCount(int count);
    void SetDifferenceMode(bool on);
    // The number of snapshots held.
    int GetCount() const;

    bool CanRedo() const override;
    bool CanUndo() const override;
    void Redo() override;
    void Undo() override;
    // A state equal to the current snapshot is not added and fires nothing.
    void SaveState() override;
    void UpdateCurrentState() override;
    void Clear() override;
    bool IsRestoring() const override;
    Core::IEventProvider* GetCanRedoChangedEventProvider() override;
    Core::IEventProvider* GetCanUndoChangedEventProvider() override;

private:
    using Snapshots = std::list<std::unique_ptr<CIncrementalMemDataObject>>;

    // Restores the target from the snapshot at position to, coming from the
    // snapshot at position from.
    void Restore(Snapshots::iterator from, Snapshots::iterator to);

    Snapshots m_snapshots;
    Snapshots::iterator m_current;
    ISerializable* m_target;
    Core::CEventProvider m_canUndoChanged;
    Core::CEventProvider m_canRedoChanged;
    Core::CEventProvider m_stateSaved;
    Containers::CNamedAttributes m_context;
    int m_count;
    int m_maxCount;
    bool m_differenceMode;
    bool m_restoring;
};
} // namespace Orvik::Serialization
