/*
 * Keeps a list of snapshots of one target and an iterator to the one last saved or restored.
 * SaveState serializes the target against that snapshot, drops the snapshots after it and appends
 * the new one; Undo and Redo step the iterator by one and let Restore write that state back into
 * the target. m_current equals end() only while the list is empty, which CanUndo and CanRedo test
 * first. The change events fire when the answer of CanUndo or CanRedo flips.
 */
#include "foundation/serialization/CIncrementalHistoryManager.h"

#include <iterator>

namespace Orvik::Serialization
{
// m_snapshots is declared before m_current, so the list already exists when its end() is taken.
CIncrementalHistoryManager::CIncrementalHistoryManager(ISerializable* target)
    : m_current(m_snapshots.end()), m_target(target), m_count(0), m_maxCount(-1), m_differenceMode(false),
      m_restoring(false)
{
    m_context.SetAttribute("ApplicativeContext", "Undo");
}

CIncrementalHistoryManager::~CIncrementalHistoryManager()
{
    Clear();
}

Core::IEventProvider* CIncrementalHistoryManager::GetStateSavedEventProvider()
{
    return &m_stateSaved;
}

void CIncrementalHistoryManager::SetMaxCount(int count)
{
    m_maxCount = count;
}

void CIncrementalHistoryManager::SetDifferenceMode(bool on)
{
    m_differenceMode = on;
}

int CIncrementalHistoryManager::GetCount() const
{
    return m_count;
}

bool CIncrementalHistoryManager::CanRedo() const
{
    return m_current != m_snapshots.end() && std::next(m_current) != m_snapshots.end();
}

bool CIncrementalHistoryManager::CanUndo() const
{
    return m_current != m_snapshots.end() && m_current != m_snapshots.begin();
}

void CIncrementalHistoryManager::Restore(Snapshots::iterator from, Snapshots::iterator to)
{
    // Moved before the target reads, so that CanUndo and CanRedo asked during DeSerialize already
    // answer for the new position.
    m_current = to;
    if (!m_differenceMode)
    {
        m_target->DeSerialize(**to);
        return;
    }
    CIncrementalMemDataObject difference(&m_context);
    // Undo goes to the base of from, Redo to a snapshot based on from; BuildDifference accepts
    // both directions.
    if ((*from)->BuildDifference(**to, difference))
    {
        m_target->DeSerialize(difference);
    }
    else
    {
        m_target->DeSerialize(**to);
    }
}

void CIncrementalHistoryManager::Undo()
{
    if (!CanUndo() || m_target == nullptr)
    {
        return;
    }
    const bool couldRedo = CanRedo();
    m_restoring = true;
    Restore(m_current, std::prev(m_current));
    // With three snapshots and the last one current, the first Undo fires only the redo event; the
    // second reaches the front and fires only the undo event.
    if (!CanUndo())
    {
        m_canUndoChanged.Notify();
    }
    if (!couldRedo)
    {
        m_canRedoChanged.Notify();
    }
    m_restoring = false;
}

void CIncrementalHistoryManager::Redo()
{
    if (!CanRedo() || m_target == nullptr)
    {
        return;
    }
    const bool couldUndo = CanUndo();
    m_restoring = true;
    Restore(m_current, std::next(m_current));
    if (!CanRedo())
    {
        m_canRedoChanged.Notify();
    }
    if (!couldUndo)
    {
        m_canUndoChanged.Notify();
    }
    m_restoring = false;
}

void CIncrementalHistoryManager::SaveState()
{
    const bool couldRedo = CanRedo();
    const bool couldUndo = CanUndo();
    if (m_target == nullptr || m_maxCount == 0)
    {
        return;
    }
    // After an undo the base is the restored snapshot, not the newest. With A, B, C and B current,
    // a new D is based on B, C is erased, and the count goes 3, 2, 3.
    const CIncrementalMemDataObject* base = m_current != m_snapshots.end() ? m_current->get() : nullptr;
    auto snapshot = std::make_unique<CIncrementalMemDataObject>(base, false, &m_context);
    m_target->Serialize(*snapshot);
    if (snapshot->IsSameAsBase())
    {
        // Leaving here, before the newer snapshots are erased, keeps Redo possible when nothing
        // changed.
        return;
    }
    if (m_current != m_snapshots.end())
    {
        const auto newer = std::next(m_current);
        m_count -= static_cast<int>(std::distance(newer, m_snapshots.end()));
        m_snapshots.erase(newer, m_snapshots.end());
    }
    m_snapshots.push_back(std::move(snapshot));
    m_current = std::prev(m_snapshots.end());
    ++m_count;
    if (m_maxCount > 0 && m_count > m_maxCount)
    {
        m_snapshots.pop_front();
        --m_count;
        // The snapshot just removed was the base of this one, so the pointer must go. The shared
        // values stay, since this snapshot holds its own references to them.
        m_snapshots.front()->SetBase(nullptr);
    }
    m_stateSaved.Notify();
    if (!couldUndo && CanUndo())
    {
        m_canUndoChanged.Notify();
    }
    if (couldRedo)
    {
        m_canRedoChanged.Notify();
    }
}

void CIncrementalHistoryManager::UpdateCurrentState()
{
    if (m_target == nullptr)
    {
        return;
    }
    if (m_current == m_snapshots.end())
    {
        SaveState();
        return;
    }
    CIncrementalMemDataObject& current = **m_current;
    current.Clear();
    // Clear left the flag false; without this call the new recording could never count as equal to
    // its base.
    current.ResetSameAsBase();
    m_target->Serialize(current);
}

void CIncrementalHistoryManager::Clear()
{
    const bool couldRedo = CanRedo();
    const bool couldUndo = CanUndo();
    m_snapshots.clear();
    m_count = 0;
    m_current = m_snapshots.end();
    if (couldRedo)
    {
        m_canRedoChanged.Notify();
    }
    if (couldUndo)
    {
        m_canUndoChanged.Notify();
    }
}

bool CIncrementalHistoryManager::IsRestoring() const
{
    return m_restoring;
}

Core::IEventProvider* CIncrementalHistoryManager::GetCanRedoChangedEventProvider()
{
    return &m_canRedoChanged;
}

Core::IEventProvider* CIncrementalHistoryManager::GetCanUndoChangedEventProvider()
{
    return &m_canUndoChanged;
}
} // namespace Orvik::Serialization
