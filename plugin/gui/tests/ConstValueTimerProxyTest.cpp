#include "plugin/gui/tests/PluginGUITestSupport.h"

#include "plugin/TMTCaptureObjectFactory.h"
#include "plugin/gui/values/TConstCaptureObjectTimerProxy.h"

#include "datamodel/objects/CStringInfo.h"
#include "system/CCriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

namespace Orvik::Audio::Plugin
{
namespace
{
using DataModel::Objects::CStringInfo;
using DataModel::Objects::IConstStringInfo;
using Output = TMTCaptureObjectFactory<IConstStringInfo, CStringInfo>;
using Proxy = DataModel::TConstCaptureObjectTimerProxy<IConstStringInfo>;

// A plug-in output string as the output refresh keeps it: another thread
// rewrites the text in place under the output values lock, and the GUI's
// proxy reads it on the timer's thread, under that lock too, so it never
// sees half a text.
TEST(ConstValueTimerProxy, CopiesAnOutputRewrittenOnAnotherThreadUnderItsLock)
{
    System::CCriticalSection lock;
    char text[] = "even";
    Output output;
    output.Init(CStringInfo(), text, &lock);
    TestSupport::CManualTimerProvider timers;
    Proxy proxy(&output, &timers);
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread refresh(
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
            {
                lock.Lock();
                std::strcpy(text, i % 2 == 0 ? "odd" : "even");
                output.Point(text);
                lock.Unlock();
                output.Flush();
                written.store(i + 1);
            }
        });
    for (int i = 0; i < 2000 || written.load() < 1000; ++i)
    {
        timers.Tick();
        const std::string value = proxy.GetValue();
        ASSERT_TRUE(value == "even" || value == "odd") << value;
    }
    stop.store(true);
    refresh.join();
}
} // namespace
} // namespace Orvik::Audio::Plugin
