/*
 * Counts the live resources of a skin by kind, under one mutex, since several threads may share
 * the counters. Reserve and Release work on the counts directly. CLiveReservation wraps a single
 * unit: it finds the counters through the thread's current build scope and returns the unit when
 * it is destroyed.
 */
#include "skin/parser/CLiveResources.h"

#include "skin/parser/CBuildBudget.h"
#include "skin/parser/SkinParserLimits.h"

#include <algorithm>

namespace Orvik::AppEngine
{
int CLiveResources::GetBound(EKind kind)
{
    switch (kind)
    {
    case EKind::kWorkerModel:
        return SkinParserLimits::kMaxWorkerModels;
    case EKind::kCollectionItem:
        return SkinParserLimits::kMaxCollectionItems;
    case EKind::kSubSkin:
        return SkinParserLimits::kMaxSubSkins;
    }
    return 0;
}

int CLiveResources::Reserve(EKind kind, int wanted)
{
    if (wanted <= 0)
    {
        return 0;
    }
    const std::lock_guard lock(m_mutex);
    int& used = m_counts[static_cast<std::size_t>(kind)];
    // The grant may be partial: with a bound of 10 and 8 used, a wish for 5 gets 2. The caller has
    // to release what it was granted, not what it wanted.
    const int granted = std::min(wanted, GetBound(kind) - used);
    used += granted;
    return granted;
}

void CLiveResources::Release(EKind kind, int count)
{
    if (count <= 0)
    {
        return;
    }
    const std::lock_guard lock(m_mutex);
    int& used = m_counts[static_cast<std::size_t>(kind)];
    used = std::max(used - count, 0);
}

int CLiveResources::GetCount(EKind kind) const
{
    const std::lock_guard lock(m_mutex);
    return m_counts[static_cast<std::size_t>(kind)];
}

bool CLiveReservation::TakeFromCurrentBuild(CLiveResources::EKind kind)
{
    // The unit held so far goes back first, so taking again does not count this object twice.
    Give();
    const CBuildScope* scope = CBuildScope::Current();
    if (scope == nullptr)
    {
        return true;
    }
    if (scope->GetResources()->Reserve(kind, 1) != 1)
    {
        return false;
    }
    // Sharing ownership keeps the counters alive after the build scope has ended, until the unit
    // is given back.
    m_resources = scope->GetResources();
    m_kind = kind;
    return true;
}

void CLiveReservation::Give()
{
    if (m_resources != nullptr)
    {
        m_resources->Release(m_kind, 1);
        // With the pointer cleared, a second Give, such as the destructor's, does nothing.
        m_resources.reset();
    }
}
} // namespace Orvik::AppEngine
