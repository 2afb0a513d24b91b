/*
 * Drives drag and drop between skin widgets, and file drops onto them, without a real drag loop.
 * Each test loads a skin with the parameters "a" and "b" and the strings "path" and "name", then
 * calls the drag source and drop target of its widgets in the order a drag would: begin, provide
 * data, enter, drop or leave, end. A memory clipboard carries the data between the two sides. Fake
 * services installed by the fixture stand for the object transfers and actions, and tests choose
 * which files can be loaded. The results are read from the operation returned, the parameters, the
 * log and the model's captured state.
 */
#include "skin/ui/tests/FakeObjectTransfers.h"
#include "skin/ui/tests/FakeSkinAppServices.h"
#include "skin/ui/tests/SkinUITestSupport.h"

#include "foundation/containers/IConstValueIterator.h"
#include "foundation/tests/CMemoryClipboard.h"
#include "gui/dragdrop/CDragDropMouseEvent.h"
#include "gui/dragdrop/DragDropOperation.h"
#include "gui/dragdrop/IDragDropSource.h"
#include "gui/dragdrop/IDragDropTarget.h"
#include "gui/dragdrop/NativeFormats.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
using GUI::DragDropOperation::kCopy;
using GUI::DragDropOperation::kMove;
using GUI::DragDropOperation::kNone;
using Serialization::Testing::CMemoryClipboard;

// Key state bit passed in the drag event. With copy and move both allowed, a drag with it gives a
// copy and one without it a move.
constexpr std::uint32_t kCtrl = 0x0008;

// A listener that reads parameters when it runs.
class CSnapshot : public Core::ICommand
{
public:
    // Either parameter may be null; its reading then stays at -1.
    CSnapshot(DataModel::IConstCaptureParam* dropping, DataModel::IConstCaptureParam* operation)
        : m_dropping(dropping), m_operation(operation)
    {
    }
    void Execute() override
    {
        ++runs;
        // Read here and not after the drag, because the values matter while the drop is in
        // progress. -1 tells a missing parameter, or a listener that never ran, from a real 0.
        dropping = m_dropping != nullptr ? m_dropping->GetValue() : -1;
        operation = m_operation != nullptr ? m_operation->GetValue() : -1;
    }

    int runs = 0;
    double dropping = -1;
    double operation = -1;

private:
    DataModel::IConstCaptureParam* m_dropping;
    DataModel::IConstCaptureParam* m_operation;
};
} // namespace

class DragDropElementsTest : public SkinUIFactoryTest
{
public:
    // Clears the model and the log first, so a test can load several skins and each check sees
    // just the latest one. The default of 5 on "a" is what a reset brings back, which makes it
    // distinct from the values the tests set.
    bool LoadWith(const std::string& elements)
    {
        host.data.Clear();
        log.entries.clear();
        return Load("<SKIN><PARAM id=\"a\" min=\"0\" max=\"100\" default=\"5\"/>"
                    "<PARAM id=\"b\" min=\"0\" max=\"100\"/><STRING id=\"path\"/><STRING id=\"name\"/>" +
                    elements + "</SKIN>");
    }
    // Looks among the direct children of the root for a test widget of that name; null when there
    // is none. Children of other types are passed over.
    GUI::ILightWidget* Widget(const std::string& name)
    {
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            host.root.CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            auto* test = dynamic_cast<GUI::Testing::CTestLightWidget*>(children->GetValue());
            if (test != nullptr && test->name == name)
                return test;
        }
        return nullptr;
    }
    // Null when the widget is missing and also when it offers no source at the point, so a test
    // that expects null should be sure that the widget exists.
    GUI::IDragDropSource* Source(const std::string& name)
    {
        GUI::ILightWidget* widget = Widget(name);
        return widget != nullptr ? widget->GetDragSourceAt({1, 1}) : nullptr;
    }
    GUI::IDragDropTarget* Target(const std::string& name)
    {
        GUI::ILightWidget* widget = Widget(name);
        return widget != nullptr ? widget->GetDropTargetAt({1, 1}) : nullptr;
    }
    DataModel::ICaptureParam* Param(const char* id)
    {
        return host.data.GetModel().GetObjectsDictionary()->GetParam(id, false);
    }
    // One drag from the source onto the target, as the drag loop runs it;
    // the operation done.
    int Drag(GUI::IDragDropSource& source, GUI::IDragDropTarget& target, std::uint32_t keys)
    {
        const GUI::CDragDropMouseEvent event(keys, {1, 1});
        // Starts the gesture and captures the model. The mask of operations it returns limits what
        // the target may answer.
        const int allowed = source.BeginDrag({1, 1}, event);
        CMemoryClipboard data;
        std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(source.CreateFormatsIterator());
        // Every format on offer is written before the target is asked, since the target picks from
        // what the clipboard holds.
        for (formats->Reset(); !formats->IsDone(); formats->Next())
            source.ProvideData(&data, formats->GetValue());
        // A target that answers kNone gets DragLeave and no Drop. Otherwise the answer of Drop
        // replaces that of DragEnter as the final result.
        int operation = target.DragEnter(&data, event, allowed);
        if (operation != kNone)
            operation = target.Drop(&data, event, allowed);
        else
            target.DragLeave();
        // Reached after a refusal too. The source needs the final operation to know whether it was
        // moved, and this call ends the capture taken by BeginDrag.
        source.EndDrag(operation);
        return operation;
    }
    // A file drop of the path onto the target.
    int DropFile(GUI::IDragDropTarget& target, const char* path)
    {
        // No keys are held and copy alone is allowed, so a file drop is expected to give kCopy or
        // kNone.
        const GUI::CDragDropMouseEvent event(0, {1, 1});
        CMemoryClipboard data;
        GUI::SetDroppedFilePath(&data, path);
        const int operation = target.DragEnter(&data, event, kCopy);
        if (operation == kNone)
        {
            target.DragLeave();
            return kNone;
        }
        return target.Drop(&data, event, kCopy);
    }

    CFakeObjectTransferCreator transfers;
    // Declared after the creator it points to, so it is destroyed before it.
    TInstalled<IObjectTransferCreator, &SetObjectTransferCreator> installed{&transfers};
    CFakeGUIActionCreator actions;
    // The same order holds here: the installer is destroyed before the creator it refers to.
    CInstalledActionCreator installedActions{&actions};
};

TEST_F(DragDropElementsTest, CopyLeavesTheSourceAndMoveResetsItUnlessAskedNot)
{
    // "a" is set to 7 in each row. A copy leaves 7, a move brings back the default 5, and a move
    // with the reset turned off leaves 7 again.
    const struct
    {
        const char* reset;
        std::uint32_t keys;
        int operation;
        double source;
    } rows[] = {
        {"", kCtrl, kCopy, 7},
        {"", 0, kMove, 5},
        {"reset_drag_source_on_move=\"false\"", 0, kMove, 7},
    };
    for (const auto& row : rows)
    {
        ASSERT_TRUE(LoadWith(std::string("<WIDGET id=\"from\" drag_source_ids=\"a\" ") + row.reset +
                             "/><WIDGET id=\"to\" drop_target_ids=\"b\"/>"))
            << row.reset;
        Param("a")->SetValue(7);
        ASSERT_TRUE(Source("from") != nullptr && Target("to") != nullptr);
        EXPECT_EQ(Drag(*Source("from"), *Target("to"), row.keys), row.operation) << row.reset;
        EXPECT_EQ(Param("b")->GetValue(), 7) << row.reset;
        EXPECT_EQ(Param("a")->GetValue(), row.source) << row.reset;
        // Shows that EndDrag has released the capture, for a copy and a move alike.
        EXPECT_FALSE(host.data.IsCaptured()) << row.reset;
    }
}

TEST_F(DragDropElementsTest, TheDroppedListenerSeesTheDropInProgress)
{
    // The texts and the trigger refer to the ids of the target widget that the test looks up
    // below.
    ASSERT_TRUE(
        LoadWith("<WIDGET id=\"from\" drag_source_ids=\"a\"/><WIDGET id=\"to\" drop_target_ids=\"b\"/>"
                 "<PARAM_TEXT param_id=\"to.dropping\"/><PARAM_TEXT param_id=\"to.drop_operation\"/>"
                 "<ACTION id=\"act\" type=\"CopyObject\"/>"
                 "<ACTION_TRIGGER event_id=\"to.dropped\" action_id=\"act\"/>"));
    IAppObjectsDictionary& objects = *host.data.GetModel().GetObjectsDictionary();
    Core::IEventProvider* dropped = objects.GetEventProvider("to.dropped", false);
    ASSERT_NE(dropped, nullptr);
    CSnapshot snapshot(objects.GetConstParam("to.dropping", false),
                       objects.GetConstParam("to.drop_operation", false));
    // The snapshot lives on the stack, so it is removed from the event again before it goes out of
    // scope.
    dropped->Connect(&snapshot);
    EXPECT_EQ(Drag(*Source("from"), *Target("to"), kCtrl), kCopy);
    dropped->RemoveAllOf(&snapshot);
    EXPECT_EQ(snapshot.runs, 1);
    EXPECT_EQ(snapshot.dropping, 1);
    EXPECT_EQ(snapshot.operation, kCopy);
    // Back to 0 after the drop, while the listener saw 1: the flag is up just for the duration of
    // the drop.
    EXPECT_EQ(objects.GetConstParam("to.dropping", false)->GetValue(), 0);
}

TEST_F(DragDropElementsTest, ADropOfAnotherTypeIsRefusedAndChangesNothing)
{
    // The types "x" and "y" do not match. No key is held, so an accepted drop would have been a
    // move and reset "a" to 5; the 9 read below shows that the refusal left the source alone.
    ASSERT_TRUE(LoadWith("<WIDGET id=\"from\" drag_source_ids=\"a\" drag_applicative_types=\"x\"/>"
                         "<WIDGET id=\"to\" drop_target_ids=\"b\" drop_applicative_types=\"y\"/>"));
    Param("a")->SetValue(9);
    EXPECT_EQ(Drag(*Source("from"), *Target("to"), 0), kNone);
    EXPECT_EQ(Param("b")->GetValue(), 0);
    EXPECT_EQ(Param("a")->GetValue(), 9);
    EXPECT_FALSE(host.data.IsCaptured());
}

TEST_F(DragDropElementsTest, ListsAreWalkedTogetherAndEmptyItemsSkipped)
{
    // Identifiers and types are paired in order. In "a;;c" the empty item takes no part, so "a"
    // gets the type "x" and "c" has none left.
    ASSERT_TRUE(LoadWith("<PARAM id=\"c\" max=\"100\"/>"
                         "<WIDGET id=\"from\" drag_source_ids=\"a;;c\" drag_applicative_types=\"x\"/>"
                         "<WIDGET id=\"to\" drop_target_ids=\"b\" drop_applicative_types=\"x\"/>"
                         "<WIDGET id=\"other\" drop_target_ids=\"c\"/>"));
    Param("a")->SetValue(3);
    EXPECT_EQ(Drag(*Source("from"), *Target("to"), kCtrl), kCopy);
    EXPECT_EQ(Param("b")->GetValue(), 3);
    // "c" has no applicative type: its provider offers the plain format.
    Param("c")->SetValue(4);
    Param("b")->SetValue(0);
    // This target names no type, so the drag is accepted through the plain format of "c". The
    // parameter is both source and target here.
    EXPECT_EQ(Drag(*Source("from"), *Target("other"), kCtrl), kCopy);
    EXPECT_EQ(Param("c")->GetValue(), 4);
}

TEST_F(DragDropElementsTest, BadIdentifiersAreReportedAndTheOthersStillBound)
{
    // A list holding nothing but separators is an error of its own. In the other rows a bad id
    // stands before a good one, and the message starts with the bad id.
    const struct
    {
        const char* elements;
        const char* message;
    } rows[] = {
        {"<WIDGET id=\"from\" drag_source_ids=\";\"/>", "drag_source_ids string is empty"},
        {"<WIDGET id=\"from\" drag_source_ids=\"zz;a\"/>", "zz: Unknown identifier (object does not exist)."},
        {"<ACTION id=\"act\" type=\"CopyObject\"/><WIDGET id=\"from\" drag_source_ids=\"act;a\"/>",
         "act: cannot use as drag source, object is not serializable."},
        {"<ACTION id=\"act\" type=\"CopyObject\"/><WIDGET id=\"to\" drop_target_ids=\"act;b\"/>",
         "act: cannot use as drop target, object is not deserializable."},
    };
    for (const auto& row : rows)
    {
        // The load as a whole reports failure, yet the skin is still built as far as it can be.
        EXPECT_FALSE(LoadWith(row.elements)) << row.elements;
        EXPECT_TRUE(log.Has(Core::IMessageLog::ErrorLevel, row.message)) << row.elements;
    }
    // The last row's skin is still loaded at this point, and its target exists despite the error.
    EXPECT_NE(Target("to"), nullptr);
}

TEST_F(DragDropElementsTest, DragOperationsAndEmptyLists)
{
    // Names are matched without regard to case, so "Copy;LINK" gives 1 + 4 = 5. Spaces are not
    // trimmed: in "copy; move" the second name is not recognised and 1 remains. A repeated name
    // adds nothing, and without the attribute copy and move are both allowed.
    const struct
    {
        const char* operations;
        int allowed;
    } rows[] = {
        {"drag_operations=\"Copy;LINK\"", 5},
        {"drag_operations=\"copy; move\"", 1},
        {"drag_operations=\"copy;copy\"", 1},
        {"", kCopy | kMove},
    };
    for (const auto& row : rows)
    {
        ASSERT_TRUE(
            LoadWith(std::string("<WIDGET id=\"from\" drag_source_ids=\"a\" ") + row.operations + "/>"));
        GUI::IDragDropSource* source = Source("from");
        ASSERT_NE(source, nullptr);
        const GUI::CDragDropMouseEvent event(0, {1, 1});
        EXPECT_EQ(source->BeginDrag({1, 1}, event), row.allowed) << row.operations;
        // The capture lasts from BeginDrag to EndDrag, even when nothing was dropped.
        EXPECT_TRUE(host.data.IsCaptured());
        source->EndDrag(kNone);
        EXPECT_FALSE(host.data.IsCaptured());
    }
    // An empty list loads without error, unlike one made of a separator. It gives no drag source,
    // but the widget still has a drop target.
    ASSERT_TRUE(LoadWith("<WIDGET id=\"from\" drag_source_ids=\"\" drop_target_ids=\"\"/>"));
    EXPECT_EQ(Source("from"), nullptr);
    EXPECT_NE(Target("from"), nullptr);
}

TEST_F(DragDropElementsTest, FilePatternsAreMatchedWholeAndCaseSensitively)
{
    ASSERT_TRUE(LoadWith("<WIDGET id=\"to\" drop_target_ids=\"b\" drop_file_types=\"*.wav,*.aif\"/>"));
    // The .WAV and .flac files can be loaded as well, so their refusal below comes from the
    // patterns and not from the loader.
    transfers.loadable = {"/d/a.wav", "/d/a.WAV", "/d/a.flac", "/d/b.aif"};
    // The pattern has to cover the path to its end: in "/d.wav/a" the ".wav" belongs to a folder,
    // and the path is refused.
    const struct
    {
        const char* path;
        int operation;
    } rows[] = {
        {"/d/a.wav", kCopy},  {"/d/b.aif", kCopy}, {"/d/a.WAV", kNone},
        {"/d/a.flac", kNone}, {"/d.wav/a", kNone},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DropFile(*Target("to"), row.path), row.operation) << row.path;
    // Two of the five rows are accepted, and the value matches that.
    EXPECT_EQ(Param("b")->GetValue(), 2);
}

TEST_F(DragDropElementsTest, RootPathsGiveTheRelativePathAndTheName)
{
    // The file lies under the second root, so "/root/f/sub/x.wav" becomes "sub/x.wav". The name is
    // the last part without its extension, "x".
    ASSERT_TRUE(
        LoadWith("<WIDGET id=\"to\" drop_target_ids=\"b\" drop_applicative_types=\"system::filepath\" "
                 "dropped_file_path_string_ids=\"path\" dropped_file_name_string_ids=\"name\" "
                 "dropped_file_root_paths=\"/other,/root/f/\"/>"));
    IAppObjectsDictionary& objects = *host.data.GetModel().GetObjectsDictionary();
    transfers.loadable = {"sub/x.wav"};
    EXPECT_EQ(DropFile(*Target("to"), "/root/f/sub/x.wav"), kCopy);
    // The relative path loaded, so the full one was not tried.
    EXPECT_THAT(transfers.attempts, ::testing::ElementsAre("sub/x.wav"));
    EXPECT_STREQ(objects.GetString("path", false)->GetValue(), "sub/x.wav");
    EXPECT_STREQ(objects.GetString("name", false)->GetValue(), "x");

    // Outside every root, or when the relative load fails, the full path.
    transfers.attempts.clear();
    // "z.wav" is missing here on purpose: its relative form fails and the full path has to serve.
    transfers.loadable = {"/elsewhere/y.aif", "/root/f/z.wav"};
    EXPECT_EQ(DropFile(*Target("to"), "/elsewhere/y.aif"), kCopy);
    EXPECT_STREQ(objects.GetString("path", false)->GetValue(), "/elsewhere/y.aif");
    EXPECT_EQ(DropFile(*Target("to"), "/root/f/z.wav"), kCopy);
    // A path outside the roots is tried once, as it is. One under a root is tried in relative form
    // first and in full after that.
    EXPECT_THAT(transfers.attempts, ::testing::ElementsAre("/elsewhere/y.aif", "z.wav", "/root/f/z.wav"));
    // The string holds the relative path even though the load succeeded with the full one.
    EXPECT_STREQ(objects.GetString("path", false)->GetValue(), "z.wav");

    // A file no loader opens leaves the strings alone.
    EXPECT_EQ(DropFile(*Target("to"), "/root/f/none.wav"), kNone);
    // Still "z" from the previous drop, not "none": the strings are written for accepted drops
    // alone.
    EXPECT_STREQ(objects.GetString("name", false)->GetValue(), "z");
}

TEST_F(DragDropElementsTest, AFilePathTargetTakesNoDraggedObjects)
{
    // Both sides name the same type, which would be a match for any ordinary type, yet this one
    // accepts file drops and not objects.
    ASSERT_TRUE(
        LoadWith("<WIDGET id=\"from\" drag_source_ids=\"a\" drag_applicative_types=\"system::filepath\"/>"
                 "<WIDGET id=\"to\" drop_target_ids=\"b\" drop_applicative_types=\"system::filepath\"/>"));
    EXPECT_EQ(Drag(*Source("from"), *Target("to"), kCtrl), kNone);
    EXPECT_EQ(Param("b")->GetValue(), 0);
}

TEST_F(DragDropElementsTest, WithoutServicesWidgetsStillBuild)
{
    // Has to come before the load, so that the widgets are built with no creator installed. They
    // still offer a source and a target, but object and file drops both end in kNone.
    SetObjectTransferCreator(nullptr);
    ASSERT_TRUE(LoadWith("<WIDGET id=\"from\" drag_source_ids=\"a\"/><WIDGET id=\"to\" drop_target_ids=\"b\" "
                         "drop_file_types=\"*.wav\"/>"));
    EXPECT_NE(Source("from"), nullptr);
    EXPECT_EQ(Drag(*Source("from"), *Target("to"), kCtrl), kNone);
    EXPECT_EQ(DropFile(*Target("to"), "/x.wav"), kNone);
}

TEST_F(DragDropElementsTest, ASkinUnloadedByADropEndsTheGestureCleanly)
{
    ASSERT_TRUE(
        LoadWith("<WIDGET id=\"from\" drag_source_ids=\"a\"/><WIDGET id=\"to\" drop_target_ids=\"b\"/>"));
    Param("a")->SetValue(8);
    GUI::IDragDropSource* source = Source("from");
    GUI::IDragDropTarget* target = Target("to");
    // The steps are made by hand because Drag() would go on to Drop and EndDrag, and the skin has
    // to vanish between DragEnter and those.
    const GUI::CDragDropMouseEvent event(kCtrl, {1, 1});
    const int allowed = source->BeginDrag({1, 1}, event);
    CMemoryClipboard data;
    source->ProvideData(&data, "test::param");
    ASSERT_EQ(target->DragEnter(&data, event, allowed), kCopy);
    // The skin goes away while the drag is over it (a collection shrinking).
    host.data.Clear();
    // Clearing the model ends the capture with neither Drop nor EndDrag called. The source and
    // target came from the skin just cleared, so they are not used past this point.
    EXPECT_FALSE(host.data.IsCaptured());
}
} // namespace Orvik::AppEngine::Testing
