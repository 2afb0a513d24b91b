/*
 * Tests what connecting the skin GUI controller to a plugin's connections creates, replaces and
 * removes: action factories, undo and redo actions, the MIDI proxy and the enabled state of the
 * save actions. Logging factories write to one shared log, which turns creation and removal order
 * into comparable text. The table of hosting factories is shared by the tests and is empty until
 * one of them fills it, so the order of the tests matters. The last test drives the menu action
 * through a real click and the message loop.
 */
#include "plugin/gui/tests/MenuTestSupport.h"
#include "plugin/gui/tests/SkinGUITestSupport.h"

#include "plugin/gui/controller/PluginHostActionFactories.h"

#include "skin/model/ICustomActionFactory.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
using Self = CAudioPluginSkinGUI;

// The static is built by the first caller. A factory's constructor calls this too, so the log
// exists before any factory is complete and outlives it. Entries stay from test to test until
// someone clears them.
std::vector<std::string>& FactoryLog()
{
    static std::vector<std::string> log;
    return log;
}

// A hosting action type that logs its making and its end.
class CLoggedFactory : public AppEngine::ICustomActionFactory
{
public:
    explicit CLoggedFactory(std::string name) : m_name(std::move(name))
    {
        FactoryLog().push_back("make " + m_name);
    }
    ~CLoggedFactory() override { FactoryLog().push_back("end " + m_name); }
    // A clone goes through the logging constructor and adds its own "make" entry, so the exact log
    // comparisons below would also reveal an extra copy.
    ICustomActionFactory* Clone() const override { return new CLoggedFactory(m_name); }
    Core::IMessageLog* SetMessageLog(Core::IMessageLog*) override { return nullptr; }
    AppEngine::ICustomAction* CreateAction(const Containers::IConstNamedAttributes&) override
    {
        return nullptr;
    }

private:
    std::string m_name;
};

// Walks from the controller's skin widget down to the factory map that skin loading uses, so the
// tests see the registrations themselves and not a copy kept by the controller.
const AppEngine::CCustomActionFactoryMap& Registry(Self& gui)
{
    return gui.GetSkinWidget().GetFactory().GetElementsHandler().GetModelFactory().GetCustomActionFactories();
}

TEST_F(SkinGUITest, NullConnectOnANewControllerChangesNothing)
{
    gui->Connect(nullptr);
    for (int action = 0; action < Self::kActionCount; ++action)
        EXPECT_TRUE(gui->GetAction(static_cast<Self::EAction>(action)).IsEnabled()) << action;
    EXPECT_EQ(nullptr, gui->GetUndoAction());
    EXPECT_FALSE(gui->HasMIDIMessageProxy());
    EXPECT_EQ(0U, Registry(*gui).GetCount());
}

// The suite links no hosting library: the table stays empty until the next
// test fills it.
TEST_F(SkinGUITest, AnEmptyHostingTableRegistersNoHostingTypeAndASlotActionIsAnUnknownType)
{
    // Guards the order of the tests: the next one adds factories to this table and does not take
    // them out, so this test has to run before it.
    ASSERT_TRUE(GetPluginHostActionFactories().empty());
    const std::string picked = UserSkins() + "picked.xml";
    WriteFile(FactoryDefault(), SizedSkin(300, 200,
                                          "<ACTION id='slot' type='load_plugin_action' exposed='true' "
                                          "plugin_property_id='dsp.input_property1'/>"));
    WriteFile(picked, SizedSkin(320, 240));
    // The dialog answer and the one message box answer are queued before Attach, because the
    // failed load asks for both while Attach is still running.
    chooser->Script({{nullptr, wl::headless::ScriptedDialogRunner::Chosen(picked), nullptr}});
    AnswerBoxes(1);
    Connect();
    // The list of names is filled even though the table of factories is empty, so the loop really
    // looks up each hosting type.
    for (const std::string& name : GetPluginHostActionNames())
        EXPECT_EQ(nullptr, Registry(*gui).Find(name.c_str())) << name;
    EXPECT_EQ(1U, Registry(*gui).GetCount()) << "\"LoadPresetFile\" only";
    Attach();
    EXPECT_EQ(picked, LoadedSkin()) << "the slot's skin failed";
    ASSERT_FALSE(report.errors.empty());
    EXPECT_NE(std::string::npos, report.errors.front().find("load_plugin_action: unkown action type"))
        << report.errors.front();
}

TEST_F(SkinGUITest, ConnectMakesHostingActionsHistoryActionsAndTheProxyAndASecondConnectRemakesThem)
{
    for (const std::string& name : GetPluginHostActionNames())
    {
        AddPluginHostActionFactory(
            {name, [name](AppEngine::ISkinUI&, Core::ICommand* after, System::CCriticalSection&)
             {
                 EXPECT_NE(nullptr, after);
                 return new CLoggedFactory(name);
             }});
    }
    // Drops whatever was logged earlier, so that the comparison after Connect sees this
    // connection's entries alone.
    FactoryLog().clear();
    Connect();
    std::vector<std::string> made;
    for (const std::string& name : GetPluginHostActionNames())
        made.push_back("make " + name);
    EXPECT_EQ(made, FactoryLog());
    // With a presets manager "LoadPresetFile" comes too.
    EXPECT_EQ(made.size() + 1, Registry(*gui).GetCount());
    DataModel::Objects::CAction* undo = gui->GetUndoAction();
    ASSERT_NE(nullptr, undo);
    ASSERT_NE(nullptr, gui->GetRedoAction());
    EXPECT_EQ(std::string("Redo"), gui->GetRedoAction()->GetInfo().GetName());
    EXPECT_FALSE(undo->IsEnabled()) << "a new history has nothing to undo";
    EXPECT_TRUE(gui->HasMIDIMessageProxy());

    CTestRoots otherRoots;
    CStateHarness other(otherRoots);
    FactoryLog().clear();
    gui->Connect(&other.internals->GetGUIConnections());
    // Connecting again first ends all old factories and then makes the new ones. With two names a
    // and b the log reads end a, end b, make a, make b. The size is asserted first because the
    // loop indexes both halves.
    ASSERT_EQ(2 * made.size(), FactoryLog().size());
    for (std::size_t i = 0; i < made.size(); ++i)
    {
        EXPECT_EQ("end " + GetPluginHostActionNames()[i], FactoryLog()[i]) << "removed in order";
        EXPECT_EQ(made[i], FactoryLog()[made.size() + i]);
    }
    ASSERT_NE(nullptr, gui->GetUndoAction());

    // Works on a copy with two services set to null: without an undo history there is no undo
    // action, and without a MIDI controller there is no proxy, although the previous connection
    // had both.
    CGUIConnections bare(Connections());
    bare.GetFields().undoHistory = nullptr;
    bare.GetFields().midiController = nullptr;
    gui->Connect(&bare);
    EXPECT_EQ(nullptr, gui->GetUndoAction());
    EXPECT_FALSE(gui->HasMIDIMessageProxy());
    gui->Connect(nullptr);
    EXPECT_EQ(0U, Registry(*gui).GetCount());
}

TEST_F(SkinGUITest, SaveActionsFollowThePresetsOptionAndTheSaveTarget)
{
    struct Row
    {
        bool presets;
        bool saveAs;
    };
    // The saveState option alone switches the two "save as" actions. Save and Revert stay disabled
    // in both rows, because they also need a preset file.
    for (const Row row : {Row{true, true}, Row{false, false}})
    {
        CGUIConnections connections(Connections());
        connections.GetFields().options.saveState = row.presets;
        gui->Connect(&connections);
        EXPECT_EQ(row.saveAs, gui->GetAction(Self::kSaveAs).IsEnabled());
        EXPECT_EQ(row.saveAs, gui->GetAction(Self::kSaveAsUserDefault).IsEnabled());
        EXPECT_FALSE(gui->GetAction(Self::kSave).IsEnabled()) << "no preset file yet";
        EXPECT_FALSE(gui->GetAction(Self::kRevert).IsEnabled());
    }
    EXPECT_EQ(std::string("Save As Global Control Settings"),
              gui->GetAction(Self::kSaveAsGlobalControlSettings).GetInfo().GetName());
}

TEST_F(SkinGUITest, ARightClickOnTheSkinRunsTheMenuActionOnTheWindowThread)
{
    Connect();
    Attach();
    int executions = 0;
    AppEngine::Testing::CNotifyCounter counter;
    gui->GetAction(Self::kOpenMenu).GetExecutingChangedEvent().Connect(&counter);
    // The menu runs its own loop inside Pump below, so the Escape key has to be arranged before
    // the click; the window procedure delivers it once the menu is open.
    CMenuKeys close(host, {wl::VK_ESCAPE}, &gui->GetAction(Self::kOpenMenu));
    SetProcedure(close.Procedure());
    wl::headless::MoveToClient(static_cast<wl::HWND>(gui->GetNativeHandle()), wl::POINT{20, 20});
    wl::headless::Click(1);
    wl::headless::Pump();
    EXPECT_TRUE(close.Pressed()) << "the main menu opened and was closed";
    executions = counter.count;
    // The counter is a local object and must leave the event before the test ends. The count is
    // read first.
    gui->GetAction(Self::kOpenMenu).GetExecutingChangedEvent().RemoveAllOf(&counter);
    EXPECT_EQ(2, executions) << "one start and one end";
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
