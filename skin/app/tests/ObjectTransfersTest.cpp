/*
 * Moves values between model objects the way a drag or a file drop would, and checks when the
 * transfer is refused. Drag puts the source object on the clipboard through a data provider and
 * lets a data receiver write it into the target. The file test uses a file loader on the target
 * instead. A refused transfer must leave the target as it was.
 */
#include "skin/app/tests/AppActionTestSupport.h"

#include "skin/app/CObjectTransferCreator.h"

#include "gui/dragdrop/IClipboardDataProvider.h"
#include "gui/dragdrop/IClipboardDataReceiver.h"
#include "skin/ui/IObjectFileLoader.h"
#include "system/CClipboard.h"

#include <memory>

namespace Orvik::AppEngine::Testing
{
namespace
{
class ObjectTransfersTest : public AppActionTest
{
protected:
    void SetUp() override
    {
        AppActionTest::SetUp();
        // Groups g and h hold the same kinds of objects under different names, so only the names
        // can make a transfer between them fail.
        ASSERT_TRUE(
            LoadModel("<PARAM id='a' max='10'/><PARAM id='b' max='10'/><STRING id='s'/>"
                      "<PARAM id='ga' max='10'/><STRING id='gs'/><GROUP id='g' object_ids='ga;gs'/>"
                      "<PARAM id='hb' max='10'/><STRING id='hs'/><GROUP id='h' object_ids='hb;hs'/>"));
    }
    // The lookup result is dereferenced unchecked, so the id must exist in the model.
    Runtime::IDynamicObject& Object(const char* id) { return *model.GetObjectsDictionary()->Find(id); }
    bool Drag(const char* from, const char* fromType, const char* to, const char* toType)
    {
        System::IClipboard& clipboard = System::CClipboard::GetInstance();
        // The clipboard is one shared instance, so data from an earlier drag could otherwise be
        // received again.
        clipboard.Clear();
        std::unique_ptr<GUI::IClipboardDataProvider> provider(
            creator.CreateDataProvider(Object(from), "", fromType));
        std::unique_ptr<GUI::IClipboardDataReceiver> receiver(
            creator.CreateDataReceiver(Object(to), "", toType, Param("alive")));
        std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(
            provider->CreateFormatsIterator());
        formats->Reset();
        // Only the format the iterator stands on after Reset is provided, not the whole list.
        EXPECT_TRUE(provider->ProvideData(&clipboard, formats->GetValue()));
        const bool received = receiver->Receive(&clipboard);
        // Checked in one direction only: what was received must also be reported as receivable,
        // but a refusal says nothing about CanReceive.
        EXPECT_TRUE(!received || receiver->CanReceive(&clipboard));
        return received;
    }

    CObjectTransferCreator creator;
};

TEST_F(ObjectTransfersTest, CopiesBetweenObjectsOfTheSameKindAndType)
{
    Param("a")->SetValue(7);
    EXPECT_TRUE(Drag("a", "level", "b", "level"));
    EXPECT_EQ(Param("b")->GetValue(), 7);

    Param("ga")->SetValue(4);
    String("gs")->SetValue("four");
    EXPECT_FALSE(Drag("g", "", "h", "")) << "the groups' objects have other names";
    // The refusal covers the whole group: neither member of h has changed.
    EXPECT_EQ(Text("hs"), "");
    EXPECT_EQ(Param("hb")->GetValue(), 0);
}

TEST_F(ObjectTransfersTest, OtherKindsAndApplicativeTypesAreRefused)
{
    Param("a")->SetValue(7);
    String("s")->SetValue("kept");
    // Here the applicative types agree and the kinds differ; the drag to b below has it the other
    // way round.
    EXPECT_FALSE(Drag("a", "level", "s", "level"));
    EXPECT_EQ(Text("s"), "kept");
    EXPECT_FALSE(Drag("a", "level", "b", "other"));
    EXPECT_EQ(Param("b")->GetValue(), 0);
}

TEST_F(ObjectTransfersTest, FileLoaderLoadsExportedFilesAndPaths)
{
    Param("a")->SetValue(3);
    WriteFile(files.File("a.obj"), "<Export applicative_type='level'><content a='3' b='9'/></Export>");
    WriteFile(files.File("b.obj"), "<Export applicative_type='level' data_type='{99671D9A-E4F3-4fd8-BCCD-"
                                   "6F28E23A6B3F}' content='6'/>");
    std::unique_ptr<IObjectFileLoader> loader(creator.CreateFileLoader(Object("b"), "level", nullptr));
    EXPECT_TRUE(loader->Load(files.File("b.obj").c_str()));
    EXPECT_EQ(Param("b")->GetValue(), 6);
    std::unique_ptr<IObjectFileLoader> path(
        creator.CreateFileLoader(Object("s"), "system::filepath", nullptr));
    // This path is never created by the test: for system::filepath the loader stores the text and
    // needs no content.
    EXPECT_TRUE(path->Load("/any/where.wav"));
    EXPECT_EQ(Text("s"), "/any/where.wav");
}
} // namespace
} // namespace Orvik::AppEngine::Testing
