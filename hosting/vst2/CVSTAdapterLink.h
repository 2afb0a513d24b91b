#pragma once

#include "plugin/vst2/abi/AEffect.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvik::Audio::VSTHost
{
class CVSTAudioProcessor;
class CVSTEditorAdapter;

// What the host callback reaches of the adapter that owns an effect: the
// effect's owner link (resvd1) points to one of these small records, which
// outlive their adapters. An effect may call the host after effClose, from a
// thread it signalled and did not join, with a record it keeps a moment
// longer: the call finds the record cleared, or given to another effect, and
// gets the host's defaults at once. Records are reused through a free list,
// one per live adapter, and never freed while the module is loaded.
class CVSTAdapterLink
{
public:
    // A record for the effect, set as its owner link; it gives nothing until
    // Attach.
    static CVSTAdapterLink* Acquire(OrvikExt::VSTPlugin::AEffect& effect);
    // The adapter is ready: calls reach its processor and editor (may be null).
    void Attach(CVSTAudioProcessor* processor, CVSTEditorAdapter* editor);
    // Calls from now on get the defaults; waits up to bound for the calls
    // that took the processor or the editor before (other than this thread's
    // own) to end. False when some did not: the record is then never reused,
    // and what they reach must stay.
    bool Detach(std::chrono::milliseconds bound);
    // Back on the free list, after a Detach that answered true.
    void Release();
    // After a Detach that answered false: keeps what the calls in flight
    // reach, for as long as the module is loaded.
    void Keep(std::shared_ptr<void> part);

    // One host call: holds the record while it reaches the adapter. A call
    // for an effect without a record, or whose record is not attached to it,
    // holds nothing.
    class CCall
    {
    public:
        explicit CCall(OrvikExt::VSTPlugin::AEffect* effect);
        ~CCall();
        CCall(const CCall&) = delete;
        CCall& operator=(const CCall&) = delete;

        // Null unless the adapter is ready and not yet detached.
        CVSTAudioProcessor* GetProcessor() const { return m_processor; }
        CVSTEditorAdapter* GetEditor() const { return m_editor; }

    private:
        friend class CVSTAdapterLink;

        // Set only while the call holds the record.
        CVSTAdapterLink* m_link = nullptr;
        std::uint32_t m_owner = 0;
        // A call of the thread that detached its owner's record.
        bool m_outlivesDetach = false;
        CVSTAudioProcessor* m_processor = nullptr;
        CVSTEditorAdapter* m_editor = nullptr;
        // The thread's enclosing call that holds a record.
        CCall* m_outer = nullptr;
    };

    // The records made so far, in use or free.
    static int CountRecords();

private:
    CVSTAdapterLink() = default;

    // The owner's number (a new one at each Acquire) in the high half of the
    // state, the attached bit and the calls that hold the record below it:
    // a call is counted only while its owner is attached, in one step, and
    // ends its count only under the owner it was counted for.
    static constexpr std::uint64_t kAttached = std::uint64_t(1) << 31;
    static constexpr std::uint64_t kCallsMask = kAttached - 1;
    static std::uint32_t Owner(std::uint64_t state) { return std::uint32_t(state >> 32); }
    void Leave(std::uint32_t owner);

    std::atomic<OrvikExt::VSTPlugin::AEffect*> m_effect{nullptr};
    std::atomic<CVSTAudioProcessor*> m_processor{nullptr};
    std::atomic<CVSTEditorAdapter*> m_editor{nullptr};
    std::atomic<std::uint64_t> m_state{0};
    std::vector<std::shared_ptr<void>> m_kept;
};
} // namespace Orvik::Audio::VSTHost
