/*
 * Loads ready-made test skins into a real widget and checks the parameters and strings that their
 * file menu and drag-and-drop widgets leave in the skin's model. A test writes its files into the
 * temporary folder first, then calls LoadShared, and from then on reaches widgets by position and
 * model objects by id. Drag plays both ends of one drag with an in-memory clipboard between them,
 * while the file drop test fills the clipboard itself and talks to the target alone.
 */
#include "skin/ui/tests/SkinWidgetFixture.h"
#include "skin/ui/tests/skins/MenuDragDropSkins.h"

#include "testsupport/CTempFolder.h"

#include "datamodel/objects/IConstAction.h"
#include "foundation/containers/IConstValueIterator.h"
#include "foundation/tests/CMemoryClipboard.h"
#include "gui/dragdrop/CDragDropMouseEvent.h"
#include "gui/dragdrop/DragDropOperation.h"
#include "gui/dragdrop/IDragDropSource.h"
#include "gui/dragdrop/IDragDropTarget.h"
#include "gui/dragdrop/NativeFormats.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
namespace fs = std::filesystem;
using GUI::DragDropOperation::kCopy;
using GUI::DragDropOperation::kNone;

// Key state for the mouse event of a drag; the drags made with it are expected to end as kCopy
// when the target accepts.
constexpr std::uint32_t kCtrlKey = 0x0008;

// The UI factory's shared menu and drag-and-drop test skins with the
// application's real services behind them, over a temporary data folder.
class SkinServicesTest : public SkinWidgetTest
{
protected:
    // DATA_FOLDER and the read folder have to be in place before LoadSkin, because the skin's file
    // objects are built during the load and need both by then.
    bool LoadShared(const char* skin)
    {
        widget->GetFactory().GetElementsHandler().GetModelFactory().SetVariable("DATA_FOLDER",
                                                                                tree.Path().c_str());
        // The current folders are taken, extended and set back, so those already allowed stay
        // allowed.
        System::CAllowedFolders folders = widget->GetAllowedFolders();
        folders.AddReadFolder(tree.Path().c_str());
        widget->SetAllowedFolders(folders);
        return widget->LoadSkin(skin, 1.0, false);
    }
    // The widget at position k among the skin's top widgets.
    GUI::ILightWidget* Child(int k)
    {
        // The iterator belongs to the caller, hence the unique_ptr.
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            widget->GetLightWidget()->CreateChildIterator());
        children->Reset();
        // k counts from 0, so k = 2 steps twice. A skin with k or fewer widgets exhausts the
        // iterator and gives null.
        for (int i = 0; i < k && !children->IsDone(); ++i)
        {
            children->Next();
        }
        return children->IsDone() ? nullptr : children->GetValue();
    }
    DataModel::ICaptureString* String(const char* id)
    {
        return widget->GetSkinData().GetModel().GetObjectsDictionary()->GetString(id, false);
    }
    // One drag from the source widget onto the target widget, as the drag
    // loop runs it; the operation done.
    int Drag(int from, int to, std::uint32_t keys)
    {
        // The same point {1, 1} serves for finding both ends and for the events, so the widgets of
        // the skin must react there.
        GUI::IDragDropSource* source = Child(from)->GetDragSourceAt({1, 1});
        GUI::IDragDropTarget* target = Child(to)->GetDropTargetAt({1, 1});
        EXPECT_NE(source, nullptr);
        EXPECT_NE(target, nullptr);
        if (source == nullptr || target == nullptr)
        {
            // The expectations above have already failed the test by now; returning only avoids
            // the null calls below.
            return kNone;
        }
        const GUI::CDragDropMouseEvent event(keys, {1, 1});
        // The source says which operations it permits, and that value limits the target in both
        // DragEnter and Drop.
        const int allowed = source->BeginDrag({1, 1}, event);
        Serialization::Testing::CMemoryClipboard data;
        std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(
            source->CreateFormatsIterator());
        // Every offered format is written before the target is asked, since DragEnter decides from
        // the data on the clipboard.
        for (formats->Reset(); !formats->IsDone(); formats->Next())
        {
            source->ProvideData(&data, formats->GetValue());
        }
        // An accepted enter is followed by Drop and a refused one by DragLeave, never both. Drop
        // may still change the operation, so its answer is the one returned.
        int operation = target->DragEnter(&data, event, allowed);
        if (operation != kNone)
        {
            operation = target->Drop(&data, event, allowed);
        }
        else
        {
            target->DragLeave();
        }
        // The source is told of the end after a refusal too, then with kNone.
        source->EndDrag(operation);
        return operation;
    }

    // Serves as DATA_FOLDER and as read folder; each test gets a new one with its own fixture
    // object.
    TestSupport::CTempFolder tree;
};

TEST_F(SkinServicesTest, FileSelectMenuListsATemporaryTree)
{
    // The subfolder must exist first, as an ofstream does not create parent folders.
    fs::create_directories(tree.File("kit"));
    for (const char* name : {"a.wav", "b.wav", "kit/c.wav", "notes.txt"})
    {
        std::ofstream(tree.File(name)) << "x";
    }
    ASSERT_TRUE(LoadShared(kMenuTestSkin));
    DataModel::ICaptureParam* selected = Param("files.selected_file_index");
    ASSERT_NE(selected, nullptr);
    // The maximum is the last index: three .wav files give 0 to 2, and notes.txt is not counted.
    EXPECT_EQ(selected->GetInfo().GetMax(), 2) << "three files listed";
    // Index 0 is the file in the subfolder, so the order is kit/c.wav, a.wav, b.wav. The path
    // keeps folder and extension, the name drops both.
    selected->SetValue(0);
    EXPECT_STREQ(String("file_path")->GetValue(), "kit/c.wav");
    EXPECT_STREQ(String("file_name")->GetValue(), "c");
    EXPECT_EQ(Param("root_index")->GetValue(), 0);
    // The link also works backwards: writing a path moves the index to that file, here the last
    // one.
    String("file_path")->SetValue("b.wav");
    EXPECT_EQ(selected->GetValue(), 2);

    // A fourth .wav file raises the last index from 2 to 3 once Refresh has run.
    std::ofstream(tree.File("d.wav")) << "x";
    auto* refresh =
        widget->GetSkinData().GetModel().GetObjectsDictionary()->GetAction("files.Refresh", false);
    ASSERT_NE(refresh, nullptr);
    refresh->Execute();
    EXPECT_EQ(selected->GetInfo().GetMax(), 3) << "the new file listed after a refresh";
}

TEST_F(SkinServicesTest, ACopyDragCarriesAParameterAndAnotherTypeIsRefused)
{
    ASSERT_TRUE(LoadShared(kDragDropTestSkin));
    Param("source")->SetValue(42);
    // Widget 0 carries the value to widget 1; being a copy, it leaves the source parameter at 42.
    EXPECT_EQ(Drag(0, 1, kCtrlKey), kCopy);
    EXPECT_EQ(Param("target")->GetValue(), 42);
    EXPECT_EQ(Param("source")->GetValue(), 42);
    // Widget 2 is offered the same data but refuses it, and its string must stay untouched.
    EXPECT_EQ(Drag(0, 2, kCtrlKey), kNone);
    EXPECT_STREQ(String("text")->GetValue(), "");
}
TEST_F(SkinServicesTest, AFileDropTakesOnlyWavFilesAsPathsBelowTheRoot)
{
    fs::create_directories(tree.File("sub"));
    std::ofstream(tree.File("sub/a.wav")) << "x";
    std::ofstream(tree.File("sub/notes.txt")) << "x";
    ASSERT_TRUE(LoadShared(kFileDropTestSkin));
    // There is no source widget here: the clipboard is filled by hand, as with a file dragged in
    // from another program.
    GUI::IDragDropTarget* drop = Child(0)->GetDropTargetAt({1, 1});
    ASSERT_NE(drop, nullptr);
    const GUI::CDragDropMouseEvent event(0, {1, 1});
    Serialization::Testing::CMemoryClipboard text;
    GUI::SetDroppedFilePath(&text, tree.File("sub/notes.txt").c_str());
    EXPECT_EQ(drop->DragEnter(&text, event, kCopy), kNone);
    // Closes the refused enter before the same target is entered again with other data.
    drop->DragLeave();

    Serialization::Testing::CMemoryClipboard wav;
    // The full path goes in and the part below the root comes out: sub/a.wav as path, a as name.
    GUI::SetDroppedFilePath(&wav, tree.File("sub/a.wav").c_str());
    ASSERT_EQ(drop->DragEnter(&wav, event, kCopy), kCopy);
    EXPECT_EQ(drop->Drop(&wav, event, kCopy), kCopy);
    EXPECT_STREQ(String("loaded")->GetValue(), "sub/a.wav") << "stored below its root";
    EXPECT_STREQ(String("dropped_path")->GetValue(), "sub/a.wav");
    EXPECT_STREQ(String("dropped_name")->GetValue(), "a");
}
} // namespace
} // namespace Orvik::AppEngine::Testing
