#pragma once

#include <atomic>

namespace Orvik::Audio::VST3Host
{
// Every call into a hosted VST 3 plug-in's objects. They are foreign code:
// a C++ exception leaving a call marks the instance failed, and a failed
// instance is not called again, except to be released; calls then answer
// their fallback.
class CVST3Guard
{
public:
    bool IsFailed() const { return m_failed.load(std::memory_order_acquire); }
    void MarkFailed() { m_failed.store(true, std::memory_order_release); }

    // call() when the instance has not failed, else the fallback.
    template <class F, class R> R Call(F&& call, R fallback)
    {
        if (IsFailed())
            return fallback;
        try
        {
            return call();
        }
        catch (...)
        {
            MarkFailed();
            return fallback;
        }
    }
    // A call without a result; false when it did not run to its end.
    template <class F> bool Run(F&& call)
    {
        return Call(
            [&]
            {
                call();
                return true;
            },
            false);
    }

    // A call of the release path (disconnecting, terminating, releasing),
    // made also for a failed instance, so that the plug-in lets go of what
    // it holds; an exception leaving it is swallowed.
    template <class F> void Release(F&& call)
    {
        try
        {
            call();
        }
        catch (...)
        {
            MarkFailed();
        }
    }

private:
    std::atomic<bool> m_failed{false};
};
} // namespace Orvik::Audio::VST3Host
