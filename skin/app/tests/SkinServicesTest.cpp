#include "skin/ui/tests/SkinWidgetFixture.h"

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

constexpr std::uint32_t kCtrlKey = 0x0008;

// Skins of the UI factory's menus, drags and drops with the application's
// real services behind them.
class SkinServicesTest : public SkinWidgetTest
{
protected:
    GUI::ILightWidget* Child(const std::string& name)
    {
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            widget->GetLightWidget()->CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            auto* test = dynamic_cast<GUI::Testing::CTestLightWidget*>(children->GetValue());
            if (test != nullptr && test->name == name)
            {
                return test;
            }
        }
        return nullptr;
    }
    DataModel::ICaptureString* String(const char* id)
    {
        return widget->GetSkinData().GetModel().GetObjectsDictionary()->GetString(id, false);
    }
    // One drag from the source widget onto the target widget, as the drag
    // loop runs it; the operation done.
    int Drag(const std::string& from, const std::string& to, std::uint32_t keys)
    {
        GUI::IDragDropSource* source = Child(from)->GetDragSourceAt({1, 1});
        GUI::IDragDropTarget* target = Child(to)->GetDropTargetAt({1, 1});
        EXPECT_NE(source, nullptr);
        EXPECT_NE(target, nullptr);
        const GUI::CDragDropMouseEvent event(keys, {1, 1});
        const int allowed = source->BeginDrag({1, 1}, event);
        Serialization::Testing::CMemoryClipboard data;
        std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(
            source->CreateFormatsIterator());
        for (formats->Reset(); !formats->IsDone(); formats->Next())
        {
            source->ProvideData(&data, formats->GetValue());
        }
        int operation = target->DragEnter(&data, event, allowed);
        if (operation != kNone)
        {
            operation = target->Drop(&data, event, allowed);
        }
        else
        {
            target->DragLeave();
        }
        source->EndDrag(operation);
        return operation;
    }

    TestSupport::CTempFolder tree;
};

TEST_F(SkinServicesTest, FileSelectMenuListsATemporaryTree)
{
    fs::create_directories(tree.File("kit"));
    for (const char* name : {"a.wav", "b.wav", "kit/c.wav", "notes.txt"})
    {
        std::ofstream(tree.File(name)) << "x";
    }
    const std::string skin = "<SKIN><STRING id='path'/><STRING id='name'/>"
                             "<FILE_SELECT_MENU id='f' name='Files' directories='" +
                             tree.Path() + "' file_types='*.wav' root_path='" + tree.Path() +
                             "' file_path_string_id='path' file_name_string_id='name'/>"
                             "<PARAM_TEXT param_id='f.selected_file_index'/></SKIN>";
    ASSERT_TRUE(widget->LoadSkin(skin.c_str(), 1.0, false));
    DataModel::ICaptureParam* selected = Param("f.selected_file_index");
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetInfo().GetMax(), 2) << "three files listed";
    selected->SetValue(0);
    EXPECT_STREQ(String("path")->GetValue(), "kit/c.wav");
    EXPECT_STREQ(String("name")->GetValue(), "c");
    String("path")->SetValue("b.wav");
    EXPECT_EQ(selected->GetValue(), 2);
}

TEST_F(SkinServicesTest, ACopyDragCarriesAParameterAndAnotherTypeIsRefused)
{
    ASSERT_TRUE(
        widget->LoadSkin("<SKIN><PARAM id='a' max='100' default='5'/><PARAM id='b' max='100'/>"
                         "<STRING id='s' default='kept'/>"
                         "<WIDGET id='from' drag_source_ids='a'/><WIDGET id='to' drop_target_ids='b'/>"
                         "<WIDGET id='text' drop_target_ids='s'/></SKIN>",
                         1.0, false));
    Param("a")->SetValue(42);
    EXPECT_EQ(Drag("from", "to", kCtrlKey), kCopy);
    EXPECT_EQ(Param("b")->GetValue(), 42);
    EXPECT_EQ(Param("a")->GetValue(), 42);
    EXPECT_EQ(Drag("from", "text", kCtrlKey), kNone);
    EXPECT_STREQ(String("s")->GetValue(), "kept");
}
} // namespace
} // namespace Orvik::AppEngine::Testing
