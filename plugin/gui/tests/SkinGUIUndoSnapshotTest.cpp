/*
 * Checks when the skin controller saves an undo state and when it marks the preset as modified. A
 * counting history replaces the plug-in's own, edits come either from the plug-in's models or from
 * gestures on the skin, and the tests compare the number of saves with the modified flag and its
 * notifications. The order matters: an edit is first counted, and the end of the next gesture
 * turns it into a saved state and a mark.
 */
#include "plugin/gui/tests/SkinGUITestSupport.h"

#include "plugin/IAudioPluginModel.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/INotify.h"
#include "foundation/serialization/IHistoryManager.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
// Counts saved states and can pretend to be restoring one.
class CCountingHistory : public Serialization::IHistoryManager
{
public:
    bool CanRedo() const override { return false; }
    bool CanUndo() const override { return saved > 0; }
    void Redo() override {}
    void Undo() override {}
    // No state is stored; the tests need just the number of calls.
    void SaveState() override { ++saved; }
    void UpdateCurrentState() override {}
    void Clear() override { saved = 0; }
    // While this is true, the tests expect gestures to save nothing, since a change then comes
    // from the history itself.
    bool IsRestoring() const override { return restoring; }
    Core::IEventProvider* GetCanRedoChangedEventProvider() override { return &m_changed; }
    Core::IEventProvider* GetCanUndoChangedEventProvider() override { return &m_changed; }

    int saved = 0;
    bool restoring = false;

private:
    Core::CEventProvider m_changed;
};

class SkinGUIUndoSnapshotTest : public SkinGUITest
{
protected:
    // Connects over the plug-in with the given history and shows a skin with
    // one persistent parameter.
    void ConnectAndAttach(Serialization::IHistoryManager* undo)
    {
        // The controller gets its own connections object, in which the history is replaced by the
        // given one or by null.
        connections = std::make_unique<CGUIConnections>(Connections());
        connections->GetFields().undoHistory = undo;
        const std::string skin = UserSkins() + "/param.xml";
        WriteFile(skin, SizedSkin(200, 100, "<PARAM id=\"p\" persistent=\"1\" max=\"10\"/>"));
        Settings().SetSkinFile(skin.c_str());
        gui->Connect(connections.get());
        Attach();
        ASSERT_EQ(skin, LoadedSkin());
        // Opening the editor saved the present state; the tests count the
        // saves that edits make.
        history.saved = 0;
        // Connected after the skin is shown, so notifications made while opening are not counted.
        gui->GetPresetModifiedChangedEvent().Connect(&modified);
    }
    void TearDown() override
    {
        // The event belongs to the controller, which the base TearDown destroys, so the listener
        // must be removed before that.
        gui->GetPresetModifiedChangedEvent().RemoveAllOf(&modified);
        SkinGUITest::TearDown();
    }
    // A gesture on the skin, with or without a change of "p".
    void Gesture(bool change)
    {
        AppEngine::CGUISkinData& skinData = gui->GetSkinWidget().GetSkinData();
        skinData.BeginCapture();
        // The step of one stays visible below the maximum of 10 given in the skin.
        if (change)
            Param()->SetValue(Param()->GetValue() + 1.0);
        skinData.EndCapture();
    }
    DataModel::ICaptureParam* Param()
    {
        return gui->GetSkinWidget().GetSkinData().GetModel().GetObjectsDictionary()->GetParam("p", false);
    }
    // What the plug-in's models holder fires for a change that counts.
    void PluginEdit()
    {
        // The cast to a reference throws if the event cannot be notified, so a wrong event type
        // fails the test instead of passing unnoticed.
        auto& event =
            dynamic_cast<Core::INotify&>(Connections().GetAdditionalModels()->GetFlaggedObjectChangedEvent());
        event.Notify();
    }

    // Outlives the controller, which keeps undo and redo actions over it.
    CCountingHistory history;
    // The controller holds a pointer to this object, so it must be disconnected before
    // ConnectAndAttach replaces the object a second time.
    std::unique_ptr<CGUIConnections> connections;
    AppEngine::Testing::CNotifyCounter modified;
};
} // namespace

TEST_F(SkinGUIUndoSnapshotTest, CountedPluginChangesMarkThePresetModifiedWhenTheNextUndoStateIsSaved)
{
    ConnectAndAttach(&history);
    const int before = gui->GetSkinWidget().GetEditCount();
    PluginEdit();
    EXPECT_EQ(before + 1, gui->GetSkinWidget().GetEditCount());
    EXPECT_FALSE(gui->IsPresetModified()) << "counted, but no undo state yet";

    // The gesture changes nothing itself; the edit counted before it is what makes its end save a
    // state and set the mark.
    Gesture(false);
    EXPECT_EQ(1, history.saved);
    EXPECT_TRUE(gui->IsPresetModified());
    EXPECT_EQ(1, modified.count);

    // This gesture brings its own change, so the saves go from 1 to 2 while the notifications stay
    // at 1.
    Gesture(true);
    wl::headless::Pump();
    EXPECT_EQ(2, history.saved);
    EXPECT_EQ(1, modified.count) << "an already modified preset is not notified again";
}

TEST_F(SkinGUIUndoSnapshotTest, NoUndoStateAndNoMarkWithoutAHistoryOrWhileItRestores)
{
    for (const bool withHistory : {false, true})
    {
        SCOPED_TRACE(withHistory ? "restoring" : "no history");
        // Set in both rounds, but it matters in the second, where the history is really connected.
        history.restoring = true;
        ConnectAndAttach(withHistory ? &history : nullptr);
        PluginEdit();
        Gesture(false);
        EXPECT_EQ(0, history.saved);
        EXPECT_FALSE(gui->IsPresetModified());
        EXPECT_EQ(0, modified.count);
        // The next round connects the same listener again; left in place, it would be registered
        // twice.
        gui->GetPresetModifiedChangedEvent().RemoveAllOf(&modified);
        gui->Connect(nullptr);
    }
}

TEST_F(SkinGUIUndoSnapshotTest, AfterDisconnectNeitherThePluginsEventsNorGesturesReachTheOldHistory)
{
    // Kept on the heap so that it can be destroyed in the middle of the test, while the controller
    // lives on.
    auto gone = std::make_unique<CCountingHistory>();
    ConnectAndAttach(gone.get());
    gui->Connect(nullptr);
    gone.reset();
    // Taken after the disconnect, so the comparison covers the plug-in's edit alone.
    const int before = gui->GetSkinWidget().GetEditCount();
    PluginEdit();
    EXPECT_EQ(before, gui->GetSkinWidget().GetEditCount());
    // Raises the edit count directly, because the plug-in's event no longer arrives. The empty
    // gesture after it would otherwise be the moment to save a state into the destroyed history.
    gui->GetSkinWidget().GetChangeCounterIncrement().Execute();
    AppEngine::CGUISkinData& skinData = gui->GetSkinWidget().GetSkinData();
    skinData.BeginCapture();
    skinData.EndCapture();
    EXPECT_FALSE(gui->IsPresetModified());
}
} // namespace Orvik::Audio::Plugin::Testing
