/*
 * Gives the control tests their common base: a text value that logs what a control does to it,
 * small commands to add as event listeners, a plain child widget, and a test class with a
 * top-level window to put controls in. The logs are lists of strings in the order things happened,
 * so a test can compare a whole sequence at once. The input helpers pump the message queue before
 * they return, so a test can check the effects right away.
 */
#pragma once

#include "datamodel/TICaptureValue.h"
#include "foundation/core/CCharString.h"
#include "foundation/core/CEventProvider.h"
#include "graphics/CColorDrawer.h"
#include "gui/CWidget.h"
#include "gui/CWidgetAdapter.h"
#include "windowing/core/Focus.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/headless/HeadlessBackend.h"
#include "windowing/headless/SpyRecorder.h"
#include "gui/tests/GuiTestFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace Orvik::GUI::Widgets::Testing
{
// A text value that records its gestures and writes in order: "begin",
// "set:<text>", "end".
class CRecordingText : public virtual DataModel::TICaptureValue<const char*>
{
public:
    explicit CRecordingText(const char* text = "") : m_text(text) {}

    const char* GetValue() const override { return m_text.GetCString(); }
    void SetValue(const char* text) override
    {
        // A null text is logged as "set:(null)", because a null pointer cannot be appended to a
        // string; an empty text gives just "set:".
        log.push_back(std::string("set:") + (text != nullptr ? text : "(null)"));
        m_text = text;
        // Listeners are notified even when the new text equals the old one.
        m_changed.Notify();
    }
    // A change made elsewhere: not recorded.
    void Change(const char* text)
    {
        m_text = text;
        m_changed.Notify();
    }
    Core::IEventProvider& GetValueChangedEvent() override { return m_changed; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_begin; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_end; }
    bool IsCaptured() const override { return m_captured; }
    void BeginCapture() override
    {
        // Nothing checks for nesting, so a doubled begin shows up in the log as two entries.
        log.push_back("begin");
        m_captured = true;
    }
    void EndCapture() override
    {
        log.push_back("end");
        m_captured = false;
    }

    std::vector<std::string> log;

private:
    Core::CCharString m_text;
    Core::CEventProvider m_changed;
    Core::CEventProvider m_begin;
    Core::CEventProvider m_end;
    bool m_captured = false;
};

// Counts its executions.
class CCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// Runs a function once per execution.
class CCall : public Core::ICommand
{
public:
    // The function must not be empty, since Execute calls it unchecked.
    explicit CCall(std::function<void()> call) : m_call(std::move(call)) {}
    void Execute() override { m_call(); }

private:
    std::function<void()> m_call;
};

// A framework child window filled with one colour that logs its creation
// and each change of visibility ("create:<name>", "show:<name>",
// "hide:<name>").
class CPlainWidget : public CWidget
{
public:
    // With a null log nothing is recorded; otherwise the log must outlive the widget, which keeps
    // only the pointer.
    CPlainWidget(std::string name, std::vector<std::string>* log, const Core::CColor& color = {})
        : m_name(std::move(name)), m_log(log), m_fill(color, true)
    {
    }

    bool CreateInWidget(IWidget* parent) override
    {
        // Recorded before the window is made, so the entry is there even when creation fails.
        Record("create:");
        return Create(parent, false, false, 0);
    }
    void SetVisible(bool visible) override
    {
        // The comparison comes before the base class applies the change. Hiding a hidden widget
        // adds no entry, but the call still goes on to the base.
        if (visible != IsVisible())
        {
            Record(visible ? "show:" : "hide:");
        }
        CWidget::SetVisible(visible);
    }
    Graphics::I2DGraphics* GetGraphics() override { return &m_fill; }

private:
    void Record(const char* what)
    {
        if (m_log != nullptr)
        {
            m_log->push_back(what + m_name);
        }
    }

    std::string m_name;
    std::vector<std::string>* m_log;
    Graphics::CColorDrawer m_fill;
};

// The headless layer with a top-level window, its widget as the controls'
// parent, and a message spy.
class ControlsTest : public GUI::Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        m_top = CreateTopLevel(100, 100, 400, 300);
        m_host = CWidgetAdapter::GetOrCreate(m_top);
        // Handles the messages left by creating the window, so they do not mix with those of the
        // test.
        wl::headless::Pump();
    }

    void TearDown() override
    {
        // A test may have destroyed the window itself, and then it must not be destroyed again.
        if (wl::IsWindow(m_top) != 0)
        {
            wl::DestroyWindow(m_top);
        }
        GuiTest::TearDown();
    }

    static void Press(wl::UINT key, const std::string& text = std::string())
    {
        // The text belongs to the key press only; the release carries none.
        wl::headless::Key(key, true, text);
        wl::headless::Key(key, false);
        wl::headless::Pump();
    }

    static void ClickAt(wl::HWND window, wl::POINT client)
    {
        wl::headless::MoveToClient(window, client);
        wl::headless::Click();
        wl::headless::Pump();
    }

    wl::HWND m_top = nullptr;
    IWidget* m_host = nullptr;
};
} // namespace Orvik::GUI::Widgets::Testing
