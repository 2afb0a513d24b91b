/*
 * Loads the shared menu, drag and file drop skins against fake application services and checks
 * what they build and do. The fixture installs the fakes first, LoadShared then builds the skin,
 * and the tests reach its widgets by their position below the root and its parameters, strings and
 * actions by name. Drag plays a whole drag between two widgets with an in-memory clipboard, while
 * the file drop test calls the target directly.
 */
#include "skin/ui/tests/FakeDirectoryMenuBuilder.h"
#include "skin/ui/tests/FakeObjectTransfers.h"
#include "skin/ui/tests/FakeSkinAppServices.h"
#include "skin/ui/tests/SkinUITestSupport.h"
#include "skin/ui/tests/skins/MenuDragDropSkins.h"

#include "foundation/containers/IConstValueIterator.h"
#include "foundation/tests/CMemoryClipboard.h"
#include "gui/dragdrop/CDragDropMouseEvent.h"
#include "gui/dragdrop/DragDropOperation.h"
#include "gui/dragdrop/IDragDropSource.h"
#include "gui/dragdrop/IDragDropTarget.h"
#include "gui/dragdrop/NativeFormats.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"

#include <memory>
#include <string>

namespace Orvik::AppEngine::Testing
{
class SharedTestSkinsTest : public SkinUIFactoryTest
{
public:
    bool LoadShared(const char* skin)
    {
        host.data.Clear();
        // The variable must be set before the load, since the skin's markup is expanded while it
        // is read. It comes after Clear so that it applies to the skin about to be built.
        factory->GetElementsHandler().GetModelFactory().SetVariable("DATA_FOLDER", "/data");
        const bool loaded = Load(skin);
        return loaded;
    }
    IAppObjectsDictionary& Objects() { return *host.data.GetModel().GetObjectsDictionary(); }
    // The widget at position k among the root's children.
    GUI::ILightWidget* Child(int k)
    {
        // Gives null when there are k or fewer children, which SourceOf and TargetOf pass on, so a
        // test must check their results before use.
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            host.root.CreateChildIterator());
        children->Reset();
        for (int i = 0; i < k && !children->IsDone(); ++i)
            children->Next();
        return children->IsDone() ? nullptr : children->GetValue();
    }
    GUI::IDragDropSource* SourceOf(int k)
    {
        return Child(k) != nullptr ? Child(k)->GetDragSourceAt({1, 1}) : nullptr;
    }
    GUI::IDragDropTarget* TargetOf(int k)
    {
        return Child(k) != nullptr ? Child(k)->GetDropTargetAt({1, 1}) : nullptr;
    }
    // A drag as the drag loop runs it; the operation done.
    int Drag(GUI::IDragDropSource& source, GUI::IDragDropTarget& target)
    {
        const GUI::CDragDropMouseEvent event(0x0008, {1, 1});
        const int allowed = source.BeginDrag({1, 1}, event);
        Serialization::Testing::CMemoryClipboard data;
        std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(source.CreateFormatsIterator());
        // The source writes each format it offers to the clipboard before the target sees the
        // data, so the target can judge by type on entry.
        for (formats->Reset(); !formats->IsDone(); formats->Next())
            source.ProvideData(&data, formats->GetValue());
        int operation = target.DragEnter(&data, event, allowed);
        // A target that refuses on entry is not asked to drop. The result of the drop replaces
        // that of the entry, since the target may still decline at that point.
        operation = operation != 0 ? target.Drop(&data, event, allowed) : 0;
        // Zero means either that the entry was refused or that the drop did nothing; both end with
        // the target being left.
        if (operation == 0)
            target.DragLeave();
        // The source is told the outcome in every case, including a refused drag.
        source.EndDrag(operation);
        return operation;
    }

    // Each fake is declared before the installer that holds its address. Members are destroyed in
    // reverse order, so an installer goes before its fake.
    CFakeGUIActionCreator actions;
    CInstalledActionCreator installedActions{&actions};
    CFakeObjectTransferCreator transfers;
    TInstalled<IObjectTransferCreator, &SetObjectTransferCreator> installedTransfers{&transfers};
    CFakeDirectoryMenuBuilderCreator builders;
    TInstalled<IDirectoryMenuBuilderCreator, &SetDirectoryMenuBuilderCreator> installedBuilders{&builders};
};

TEST_F(SharedTestSkinsTest, TheMenuSkinBuildsItsMenusAndBindsTheFileMenu)
{
    ASSERT_TRUE(LoadShared(kMenuTestSkin));
    ASSERT_EQ(builders.builders.size(), 1u);
    CFakeDirectoryMenuBuilder& builder = *builders.builders[0];
    EXPECT_EQ(builder.configured, "/data");
    // These compare addresses: the builder must hold the very objects in the skin's dictionary,
    // not copies with equal values.
    EXPECT_EQ(builder.filePath, Objects().GetString("file_path", false));
    EXPECT_EQ(builder.fileName, Objects().GetString("file_name", false));
    EXPECT_EQ(builder.rootIndex, Objects().GetParam("root_index", false));
    EXPECT_NE(builder.selectedIndex, nullptr);
    // Loading the skin must build the file menu once, without a separate refresh.
    EXPECT_EQ(builder.rebuilds, 1);
    EXPECT_NE(Objects().GetAction("menu.Popup", false), nullptr);
    EXPECT_NE(Objects().GetAction("files.Refresh", false), nullptr);
}

TEST_F(SharedTestSkinsTest, TheDragSkinCopiesOnlyBetweenMatchingTypes)
{
    ASSERT_TRUE(LoadShared(kDragDropTestSkin));
    // The positions follow the order of the widgets in the skin: the source, a target of the
    // matching type, then one of another type.
    GUI::IDragDropSource* from = SourceOf(0);
    GUI::IDragDropTarget* to = TargetOf(1);
    GUI::IDragDropTarget* other = TargetOf(2);
    ASSERT_TRUE(from != nullptr && to != nullptr && other != nullptr);
    EXPECT_EQ(Drag(*from, *to), GUI::DragDropOperation::kCopy);
    // The copy is judged by its effect as well as by the returned operation: the target parameter
    // now holds 5.
    EXPECT_EQ(Objects().GetParam("target", false)->GetValue(), 5);
    EXPECT_EQ(Drag(*from, *other), GUI::DragDropOperation::kNone);
    EXPECT_STREQ(Objects().GetString("text", false)->GetValue(), "");
}

TEST_F(SharedTestSkinsTest, TheFileDropSkinTakesWavFilesBelowTheDataFolder)
{
    ASSERT_TRUE(LoadShared(kFileDropTestSkin));
    GUI::IDragDropTarget* drop = TargetOf(0);
    ASSERT_NE(drop, nullptr);
    // The fake accepts this path only in its form below the data folder: "/data/sub/a.wav" without
    // "/data/" is "sub/a.wav".
    transfers.loadable = {"sub/a.wav"};
    const GUI::CDragDropMouseEvent event(0, {1, 1});
    Serialization::Testing::CMemoryClipboard data;
    GUI::SetDroppedFilePath(&data, "/data/sub/a.wav");
    // The drop is attempted only if the target accepts the file on entry, as in a real drag.
    ASSERT_EQ(drop->DragEnter(&data, event, GUI::DragDropOperation::kCopy), GUI::DragDropOperation::kCopy);
    EXPECT_EQ(drop->Drop(&data, event, GUI::DragDropOperation::kCopy), GUI::DragDropOperation::kCopy);
    // The skin's strings receive the path relative to the data folder, and the bare name without
    // folder or extension.
    EXPECT_STREQ(Objects().GetString("dropped_path", false)->GetValue(), "sub/a.wav");
    EXPECT_STREQ(Objects().GetString("dropped_name", false)->GetValue(), "a");
}
} // namespace Orvik::AppEngine::Testing
