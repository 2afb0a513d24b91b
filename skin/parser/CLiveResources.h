#pragma once

#include <array>
#include <memory>
#include <mutex>

namespace Orvik::AppEngine
{
// What a top-level skin (or model) holds alive at every depth: worker models
// (each runs a thread), collection items and sub-skins, counted against its
// bounds while they live and given back when they go, so that a count that
// goes up and down keeps working. Used from any thread.
class CLiveResources
{
public:
    enum class EKind
    {
        kWorkerModel,
        kCollectionItem,
        kSubSkin,
    };
    static int GetBound(EKind kind);

    // Takes up to wanted of the kind; returns how many it got.
    int Reserve(EKind kind, int wanted);
    void Release(EKind kind, int count);
    int GetCount(EKind kind) const;

private:
    mutable std::mutex m_mutex;
    std::array<int, 3> m_counts{};
};

// One resource taken from a skin's bound while this lives.
class CLiveReservation
{
public:
    // Takes one of the kind from the current build's resources; holds
    // nothing, and answers false, when the bound is reached. Outside every
    // build nothing is counted.
    bool TakeFromCurrentBuild(CLiveResources::EKind kind);
    CLiveReservation() = default;
    CLiveReservation(const CLiveReservation&) = delete;
    CLiveReservation& operator=(const CLiveReservation&) = delete;
    ~CLiveReservation() { Give(); }
    // Gives the resource back (once).
    void Give();

private:
    std::shared_ptr<CLiveResources> m_resources;
    CLiveResources::EKind m_kind = CLiveResources::EKind::kWorkerModel;
};
} // namespace Orvik::AppEngine
