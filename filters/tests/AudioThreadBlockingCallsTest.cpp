// Counts the calls that can put the audio thread to sleep on a lock: the
// test executable is linked with pthread_mutex_lock, pthread_cond_wait and
// sem_wait wrapped (where the thread sanitizer does not own them), and the
// wrappers count the calls of the thread that runs the blocks while it is
// armed.
#include "filters/convolution/CConvolver.h"
#include "filters/tests/ConvolverRig.h"
#include "filters/tests/SlotFilterHarness.h"

#include "system/CCompletionFlag.h"
#include "system/CCriticalSection.h"
#include "system/CWaitableEvent.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <semaphore.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
enum BlockingCall
{
    kMutexLock,
    kConditionWait,
    kSemaphoreWait,
    kBlockingCalls
};

thread_local bool t_armed = false;
thread_local int t_counts[kBlockingCalls] = {};

#if defined(ORVIK_WRAPPED_BLOCKING_CALLS)
void Note(BlockingCall call)
{
    if (t_armed)
    {
        ++t_counts[call];
    }
}
#endif

using Counts = std::array<int, kBlockingCalls>;

// Blocking calls of this thread while f runs.
Counts CountDuring(const std::function<void()>& f)
{
    for (int& count : t_counts)
    {
        count = 0;
    }
    t_armed = true;
    f();
    t_armed = false;
    Counts counts{};
    std::copy(std::begin(t_counts), std::end(t_counts), counts.begin());
    return counts;
}
} // namespace

#if defined(ORVIK_WRAPPED_BLOCKING_CALLS)
extern "C"
{
    int __real_pthread_mutex_lock(pthread_mutex_t* mutex);
    int __real_pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex);
    int __real_sem_wait(sem_t* semaphore);

    int __wrap_pthread_mutex_lock(pthread_mutex_t* mutex)
    {
        Note(kMutexLock);
        return __real_pthread_mutex_lock(mutex);
    }

    int __wrap_pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex)
    {
        Note(kConditionWait);
        return __real_pthread_cond_wait(condition, mutex);
    }

    int __wrap_sem_wait(sem_t* semaphore)
    {
        Note(kSemaphoreWait);
        return __real_sem_wait(semaphore);
    }
}
#endif

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Filters;
using namespace Orvik::Audio::DSP::Testing;
using Orvik::TestSupport::CAllocationCounter;

constexpr double kRate = 48000.0;
constexpr int kNormalizeParam = 2;
constexpr int kGainParam = 3;

std::vector<float> Decaying(int n, unsigned seed)
{
    std::vector<float> h(static_cast<std::size_t>(n));
    unsigned state = seed;
    for (int k = 0; k < n; ++k)
    {
        state = state * 1664525u + 1013904223u;
        const float noise = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f;
        h[static_cast<std::size_t>(k)] = noise * static_cast<float>(std::exp(-3.0 * k / n));
    }
    return h;
}

#if defined(ORVIK_WRAPPED_BLOCKING_CALLS)
constexpr bool kWrapped = true;
#else
constexpr bool kWrapped = false;
#endif
constexpr const char* kNotWrapped =
    "the blocking calls are not wrapped in this build (the thread sanitizer owns them)";

// Each planted blocking call is seen, so that a count of zero means something.
TEST(AudioThreadBlockingCalls, EveryPlantedBlockingCallIsCounted)
{
    if (!kWrapped)
    {
        GTEST_SKIP() << kNotWrapped;
    }
    struct Case
    {
        const char* name;
        BlockingCall call;
        std::function<void()> plant;
    };
    std::mutex mutex;
    Orvik::System::CCriticalSection section;
    Orvik::System::CWaitableEvent event(false);
    const std::vector<Case> cases = {
        {"std::mutex", kMutexLock, [&] { const std::lock_guard held(mutex); }},
        {"recursive lock", kMutexLock,
         [&]
         {
             section.Lock();
             section.Unlock();
         }},
        {"event set", kMutexLock, [&] { event.Set(); }},
        {"semaphore wait", kSemaphoreWait,
         []
         {
             sem_t semaphore;
             sem_init(&semaphore, 0, 1);
             sem_wait(&semaphore);
             sem_destroy(&semaphore);
         }},
        {"condition wait", kConditionWait,
         []
         {
             pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
             pthread_cond_t condition = PTHREAD_COND_INITIALIZER;
             bool waiting = false;
             bool signalled = false;
             // Signals only once the wait has begun: the waiter releases the
             // lock only inside the wait.
             std::thread signaller(
                 [&]
                 {
                     for (bool done = false; !done;)
                     {
                         pthread_mutex_lock(&lock);
                         done = waiting;
                         if (done)
                         {
                             signalled = true;
                             pthread_cond_signal(&condition);
                         }
                         pthread_mutex_unlock(&lock);
                         std::this_thread::yield();
                     }
                 });
             pthread_mutex_lock(&lock);
             while (!signalled)
             {
                 waiting = true;
                 pthread_cond_wait(&condition, &lock);
             }
             pthread_mutex_unlock(&lock);
             signaller.join();
         }},
    };
    for (const Case& test : cases)
    {
        EXPECT_GE(CountDuring(test.plant)[test.call], 1) << test.name;
    }
}

// Blocks of 256 run every job on the audio thread; blocks of 8192 hand the
// second channel (and during a fade three of the four jobs) to the pool.
// Either way, in steady state, in the block that hands a new response over,
// during the swap and during the fade, the audio thread neither allocates
// nor calls anything that sleeps on a lock; background tails are started
// and waited for on the way.
TEST(AudioThreadBlockingCalls, ConvolverBlocksNeverBlockOnALock)
{
    if (!kWrapped)
    {
        GTEST_SKIP() << kNotWrapped;
    }
    ASSERT_TRUE(CConvolver::JobsPayOnPool(8192, 2)) << "the large blocks exercise the pool";
    for (const int block : {256, 8192})
    {
        SCOPED_TRACE("block " + std::to_string(block));
        CConvolver filter(2);
        SetUpFilter(filter, kRate, -1, -1, block);
        CAudioDataRig rig(filter);
        rig.snapshots.Apply({{kNormalizeParam, 0.0}});
        rig.SetAudio(MakeAudioData({Decaying(60000, 1), Decaying(60000, 2)}, kRate));
        rig.Run({std::vector<float>(block), std::vector<float>(block)}, block, true);
        ASSERT_TRUE(rig.WaitForCurves());

        CStreamBuffers inputs({Decaying(block, 3), Decaying(block, 4)});
        CStreamBuffers outputs(2, block);
        Counts counts{};
        std::size_t allocations = 0;
        const std::uint64_t sleeps = Orvik::System::CCompletionFlag::GetSleepCount();
        bool published = false;
        bool swapped = false;
        for (int b = 0; b < 80; ++b)
        {
            ProcessContext context = Block(inputs, outputs, block);
            const bool change = b == 20;
            if (change)
            {
                rig.WriteAudio(MakeAudioData({Decaying(50000, 5)}, kRate));
                context.variations = rig.snapshots.Ramp({{kGainParam, 1.0}}, block);
            }
            const Counts blockCounts = CountDuring(
                [&]
                {
                    allocations += CAllocationCounter::CountDuring(
                        [&]
                        {
                            filter.Process(context);
                            filter.UpdateOutputValues();
                            filter.UpdateOutputData();
                        });
                });
            for (std::size_t call = 0; call < counts.size(); ++call)
            {
                counts[call] += blockCounts[call];
            }
            if (change)
            {
                rig.snapshots.Commit();
            }
            // Holds the next block until the rebuild is published, so that
            // the swap and the fade fall among the counted blocks.
            // A watchdog far above any machine's pace ends the wait.
            const auto watchdog = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (b == 21 && !published && std::chrono::steady_clock::now() < watchdog)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                filter.UpdateOutputData();
                published = filter.GetOutputCurvesDirty().GetAt(1)->IsDirty();
            }
            swapped = swapped || (published && filter.GetTailSize() == 50000);
        }
        EXPECT_TRUE(published);
        EXPECT_TRUE(swapped) << "the new response was swapped in";
        EXPECT_EQ(counts, Counts{}) << "mutex locks, condition waits, semaphore waits";
        EXPECT_EQ(allocations, 0u);
        RecordProperty("futex_sleeps_block_" + std::to_string(block),
                       std::to_string(Orvik::System::CCompletionFlag::GetSleepCount() - sleeps));
    }
}
} // namespace
