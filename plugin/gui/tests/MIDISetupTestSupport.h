#pragma once

#include "plugin/CMIDIActionTriggerSetting.h"
#include "plugin/CMIDICCMessage.h"
#include "plugin/CMIDICCSetting.h"
#include "plugin/gui/midi/CConstMIDICCMessageTimerProxy.h"
#include "plugin/gui/midi/CMIDILearnExclusion.h"

#include "datamodel/core/ICapture.h"
#include "datamodel/objects/CParamInfo.h"
#include "foundation/core/CEventProvider.h"
#include "gui/tests/GuiTestFixture.h"
#include "testsupport/CManualTimerProvider.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Window.h"
#include "windowing/headless/HeadlessBackend.h"

#include <string>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
// The skin's gesture bracket: nested gestures count, the outermost begin
// and end are logged.
class CNestingCapture : public virtual Core::ICapture
{
public:
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_begin; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_end; }
    bool IsCaptured() const override { return depth > 0; }
    void BeginCapture() override
    {
        if (depth++ == 0)
            log.push_back("begin");
    }
    void EndCapture() override
    {
        if (depth > 0 && --depth == 0)
            log.push_back("end");
    }

    int depth = 0;
    std::vector<std::string> log;

private:
    Core::CEventProvider m_begin;
    Core::CEventProvider m_end;
};

// A host window on the headless layer, a parameter's and a trigger's MIDI
// settings, the last control change with the GUI's proxy over it (ticked by
// hand) and the controller's learn exclusion.
class MIDISetupTest : public GUI::Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        top = CreateTopLevel(100, 100, 400, 300);
    }

    // A control change as the audio thread stores it, then the GUI's tick.
    void Receive(const CMIDICCRecord& record)
    {
        message.Set(record, false);
        timers.Tick();
    }

    static void Press(wl::UINT key)
    {
        wl::headless::Key(key, true);
        wl::headless::Key(key, false);
        wl::headless::Pump();
    }

    static void ClickAt(wl::HWND window)
    {
        wl::RECT rect;
        wl::GetWindowRect(window, &rect);
        wl::headless::MoveTo({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        wl::headless::Click();
        wl::headless::Pump();
    }

    wl::HWND top = nullptr;
    CMIDICCMessage message;
    TestSupport::CManualTimerProvider timers;
    CConstMIDICCMessageTimerProxy proxy{message, timers};
    CMIDICCSetting setting{true};
    CMIDIActionTriggerSetting trigger;
    DataModel::Objects::CParamInfo info{DataModel::Objects::kParamTypeReal, -60.0, 12.0, 0.0, "Gain", "dB"};
    CNestingCapture capture;
    CMIDILearnExclusion exclusion;
};
} // namespace Orvik::Audio::Plugin::Testing
