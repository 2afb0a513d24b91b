#include "hosting/tests/TestValues.h"

#include "foundation/serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace Orvik::Audio::PluginHost::Testing
{
namespace
{
// The effect's thread prepares copies of the held value (as the internals
// do on every preparation) while the GUI thread clones, reloads, serializes
// and replaces it: no call on an instance overlaps another, and every
// instance is deleted once.
TEST(PluginValueThreads, PreparationNeverOverlapsTheGUIThreadsCalls)
{
    RegisterFakePlugin();
    CFakeRecord& record = RegistryRecord();
    const int overlaps = record.overlaps;

    std::mutex slotLock;
    auto slot = std::make_unique<CBuiltInPluginPropertyValue>();
    ASSERT_TRUE(slot->LoadPluginByID(FakeId()));
    slot->Init(AudioSetup(48000.0, 64));
    std::atomic<bool> done{false};
    std::atomic<int> prepared{0};

    std::thread effect(
        [&]
        {
            for (int i = 0; !done.load(); ++i)
            {
                std::unique_ptr<CBuiltInPluginPropertyValue> copy;
                {
                    const std::lock_guard lock(slotLock);
                    copy.reset(slot->Clone());
                }
                copy->Init(AudioSetup(i % 2 == 0 ? 44100.0 : 48000.0, 64 + i % 3));
                ++prepared;
            }
        });

    for (int i = 0; i < 300; ++i)
    {
        std::unique_ptr<CBuiltInPluginPropertyValue> next;
        {
            const std::lock_guard lock(slotLock);
            next.reset(slot->Clone());
        }
        switch (i % 4)
        {
        case 0:
            next->Reload();
            break;
        case 1:
        {
            Serialization::CMemDataObject stored;
            next->Serialize(stored);
            next->DeSerialize(stored);
            break;
        }
        case 2:
            next->SetOversampling(i % 8 == 2 ? 2.0 : 1.0, 1);
            break;
        default:
            next->Init(AudioSetup(96000.0, 32));
            break;
        }
        const std::lock_guard lock(slotLock);
        slot = std::move(next);
    }
    done.store(true);
    effect.join();
    slot.reset();

    EXPECT_GT(prepared.load(), 0);
    EXPECT_EQ(record.overlaps.load(), overlaps);
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing
