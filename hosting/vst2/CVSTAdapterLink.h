#pragma once

#include "plugin/vst2/abi/AEffect.h"

#include <atomic>
#include <chrono>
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
// longer: the call finds the record cleared and gets the host's defaults.
// Records are reused through a free list, one per live adapter, and never
// freed while the module is loaded.
class CVSTAdapterLink
{
public:
    // A record for the effect, set as its owner link; it gives nothing until
    // Attach.
    static CVSTAdapterLink* Acquire(OrvikExt::VSTPlugin::AEffect& effect);
    // The adapter is ready: calls reach its processor and editor (may be null).
    void Attach(CVSTAudioProcessor* processor, CVSTEditorAdapter* editor);
    // Calls from now on get the defaults; waits up to bound for the calls in
    // flight (other than this thread's own) to end. False when some did not:
    // the record is then never reused, and what they reach must stay.
    bool Detach(std::chrono::milliseconds bound);
    // Back on the free list, after a Detach that answered true.
    void Release();
    // After a Detach that answered false: keeps what the calls in flight
    // reach, for as long as the module is loaded.
    void Keep(std::shared_ptr<void> part);

    // One host call: holds the record (none for an effect without one, or
    // whose record belongs to another effect by now) while it runs.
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

        CVSTAdapterLink* m_link = nullptr;
        CVSTAudioProcessor* m_processor = nullptr;
        CVSTEditorAdapter* m_editor = nullptr;
        // The thread's enclosing call.
        CCall* m_outer = nullptr;
    };

    // The records made so far, in use or free.
    static int CountRecords();

private:
    CVSTAdapterLink() = default;

    std::atomic<OrvikExt::VSTPlugin::AEffect*> m_effect{nullptr};
    std::atomic<CVSTAudioProcessor*> m_processor{nullptr};
    std::atomic<CVSTEditorAdapter*> m_editor{nullptr};
    std::atomic<int> m_inFlight{0};
    std::vector<std::shared_ptr<void>> m_kept;
};
} // namespace Orvik::Audio::VSTHost
