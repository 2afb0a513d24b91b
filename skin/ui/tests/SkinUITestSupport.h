/*
 * Provides what the skin tests share: a host that records the SKIN element's settings, a WIDGET
 * element that builds test light widgets, and a fixture that joins them to a real parser and
 * factory. Text given to the fixture's Load goes through the factory, which creates widgets under
 * the host's root and calls the host's setters; tests then read the host's fields, the children's
 * names or the log. The parser, the factory and the host's data all report to the fixture's one
 * log.
 */
#pragma once

#include "skin/ui/CGUISkinData.h"
#include "skin/ui/CSkinUIFactory.h"
#include "skin/ui/ISkinWidget.h"

#include "foundation/containers/I2WaysIterator.h"
#include "foundation/containers/INamedAttributes.h"
#include "foundation/core/ICommand.h"
#include "foundation/core/IMessageBox.h"
#include "foundation/core/TOwnership.h"
#include "gui/ICreatableWidget.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/LightWidgetTestSupport.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/tests/SkinParserTestSupport.h"
#include "system/CAllowedFolders.h"
#include "testsupport/CManualTimerProvider.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
// Records the load reports instead of showing them.
class CRecordingBox : public Core::IMessageBox
{
public:
    // The text is copied, so it need not outlive the call, but it must not be null, as a
    // std::string cannot be made from a null pointer. The second argument is dropped.
    void ShowError(const char* text, const char*) override { errors.push_back(text); }
    void ShowWarning(const char* text, const char*) override { warnings.push_back(text); }
    void ShowInfo(const char* text, const char*) override { infos.push_back(text); }

    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> infos;
};

// Counts the notifications of an event.
class CNotifyCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// A host of a skin rooted in a light widget of its own, as a nested skin is:
// it records what the SKIN element sets.
class CFakeSkinWidget : public virtual ISkinWidget
{
public:
    CFakeSkinWidget(System::ITimerProvider* timers, System::IThreadInvoker* invoker, Core::IMessageLog* log)
        : data(timers, invoker, log)
    {
        // A known size to start from: a side the skin leaves unset keeps its 400 or 300.
        root.SetSize({400, 300});
    }

    // The host has no creatable widget, so callers have to cope with null here, and from
    // GetLightWidget too once lightRoot is cleared.
    GUI::ICreatableWidget* GetCreatableWidget() override { return nullptr; }
    GUI::ILightWidget* GetLightWidget() override { return lightRoot ? &root : nullptr; }
    // Null is stored as "(null)", which tells a call with null from a setter that was never called
    // and left its text empty.
    void SetAuthor(const char* text) override { author = text != nullptr ? text : "(null)"; }
    void SetComment(const char* text) override { comment = text != nullptr ? text : "(null)"; }
    void SetName(const char* text) override { name = text != nullptr ? text : "(null)"; }
    void SetLanguageVersion(const char* text) override { language = text != nullptr ? text : "(null)"; }
    void SetEngineVersion(const char* text) override { engine = text != nullptr ? text : "(null)"; }
    void SetShowInfo(bool show) override { showInfo = show; }
    void SetShowWarnings(bool show) override { showWarnings = show; }
    void SetShowMessages(bool show) override { showMessages = show; }
    void SetLogFilePath(const char* path) override { logFile = path != nullptr ? path : "(null)"; }
    ISkinUI& GetSkinUI() override { return data; }
    const ISkinUI& GetSkinUI() const override { return data; }
    void SetRefreshPriority(int priority) override { refreshPriority = priority; }
    bool IsLoaded() const override { return data.IsLoaded(); }
    Core::IEventProvider& GetLoadedChangedEvent() override { return data.GetLoadedChangedEvent(); }
    // Takes ownership: the graphics set before are deleted, and null just clears them.
    void SetBackgroundGraphics(Graphics::I2DGraphics* graphics) override { background.reset(graphics); }
    void SetWindowOpacity(double value) override { opacity = value; }
    double GetWindowOpacity() const override { return opacity; }
    // The owned flag is stored with the pointer, while the getter hands out a plain pointer that
    // its caller must not delete.
    void SetRightClickAction(Core::ICommand* action, bool owned) override { rightClick.Set(action, owned); }
    Core::ICommand* GetRightClickAction() override { return rightClick.Get(); }
    void SetAllowedFolders(const System::CAllowedFolders& folders) override { allowed = folders; }
    const System::CAllowedFolders& GetAllowedFolders() const override { return allowed; }

    // Declared before data and so destroyed after it: the root still exists while the skin data
    // takes itself down.
    GUI::Testing::CTestLightWidget root{"root"};
    // Cleared: the skin has no root widget, and its outermost cells are its
    // own top-level cells.
    bool lightRoot = true;
    CGUISkinData data;
    std::string author, comment, name, language, engine, logFile;
    bool showInfo = false, showWarnings = true, showMessages = true;
    // No refresh priority set yet.
    int refreshPriority = -1;
    double opacity = 1.0;
    std::unique_ptr<Graphics::I2DGraphics> background;
    Core::TOwnership<Core::ICommand> rightClick;
    System::CAllowedFolders allowed;
};

// Registers the test's "WIDGET": a test light widget named after its "id",
// sized by "width" and "height" and inserted with the common attributes.
inline void RegisterTestWidget(CSkinUIElementsHandler& handler, bool mouseSensitiveByDefault = false)
{
    handler.GetTagTable().SetParseHandlers(
        "WIDGET",
        [mouseSensitiveByDefault](CSkinUIElementsHandler& h, Containers::INamedAttributes& attributes)
        {
            // The context comes first because it brings in the element's own scaling, which the
            // size then uses: at skin scale 2 with scaling 1.5, a width of 10 becomes 30.
            h.OpenElementContext(attributes, false);
            const char* id = attributes.GetValue("id");
            auto* widget = new GUI::Testing::CTestLightWidget(id != nullptr ? id : "");
            // Set before the attributes are applied, so a side they leave unset or give as nan
            // starts from 10 device pixels.
            widget->SetSize({10, 10});
            h.ApplyWidgetSize(*widget, attributes);
            // The handler takes the new widget over here; this function keeps no pointer to it.
            return h.AddLightWidget(widget, attributes, mouseSensitiveByDefault, true);
        },
        [](CSkinUIElementsHandler& h) { return h.EndCommon(); });
    // Called after the table has its entry, so that the new tag is registered along with the
    // others.
    handler.RegisterElementHandlers();
}

// The names of a light widget's children, in order.
inline std::vector<std::string> ChildNames(GUI::ILightWidget& widget)
{
    std::vector<std::string> names;
    // The caller owns the iterator that is created, hence the unique_ptr.
    std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(widget.CreateChildIterator());
    for (children->Reset(); !children->IsDone(); children->Next())
    {
        auto* test = dynamic_cast<GUI::Testing::CTestLightWidget*>(children->GetValue());
        // A child of another type is kept as "?", so positions stay right and the list's size is
        // the number of children, as tests with canvases rely on.
        names.push_back(test != nullptr ? test->name : "?");
    }
    return names;
}

// A skin factory over a fake skin widget, logging into a recording log.
class SkinUIFactoryTest : public GUI::Testing::GuiTest
{
protected:
    // The parser and the host are given the addresses of the log, timers and invoker, so those
    // members must stay declared ahead of them.
    SkinUIFactoryTest() : parser(&log), host(&timers, &invoker, &log) {}

    void SetUp() override
    {
        GuiTest::SetUp();
        // The factory is created over the parser and the host, both members of the fixture, and
        // the element is registered on its handler before a test can load a skin.
        factory = std::make_unique<CSkinUIFactory>(&log, parser, host, nullptr);
        RegisterTestWidget(factory->GetElementsHandler());
    }
    void TearDown() override
    {
        // The factory goes first, as it works on the host. The host's data are then cleared while
        // the log, timers and invoker they were given still exist, and the base fixture is taken
        // down last.
        factory.reset();
        host.data.Clear();
        GuiTest::TearDown();
    }

    bool Load(const std::string& text)
    {
        const bool result = factory->ParseString(text.c_str(), nullptr);
        // Runs after a failed parse as well, so that the next Load does not start with state left
        // by this one; the result is saved beforehand.
        factory->ResetState();
        return result;
    }
    std::vector<std::string> Infos() const
    {
        std::vector<std::string> texts;
        for (const CRecordingLog::Entry& entry : log.entries)
        {
            if (entry.level == Core::IMessageLog::InfoLevel)
                texts.push_back(entry.text);
        }
        return texts;
    }
    // Counts entries of every level whose whole text is equal; a part of a text does not count.
    int Count(const std::string& text) const
    {
        int count = 0;
        for (const CRecordingLog::Entry& entry : log.entries)
            count += entry.text == text ? 1 : 0;
        return count;
    }
    bool Referenced(const char* name)
    {
        // Asks the model factory that the last loads filled, so it can be used only between SetUp
        // and TearDown, while the factory exists.
        return factory->GetElementsHandler().GetModelFactory().GetReferencedIds()->IsExposed(name);
    }

    CRecordingLog log;
    TestSupport::CManualTimerProvider timers;
    TestSupport::CQueueThreadInvoker invoker;
    CSkinParser parser;
    CFakeSkinWidget host;
    std::unique_ptr<CSkinUIFactory> factory;
};
} // namespace Orvik::AppEngine::Testing
