/*
 * Tears a skin widget down while drags, drops and menus from its skin are still in use. One
 * table-driven test builds a new widget for each row, loads the same elements and, as the row's
 * flags ask, attaches it, starts gestures, empties the collection, unloads and loads again. The
 * gestures are begun and not ended by the test, so the teardown itself has to close them. Results
 * are read from the skin's capture state and its loaded flag; beyond that, a row passes by
 * reaching its end.
 */
#include "skin/ui/tests/FakeDirectoryMenuBuilder.h"
#include "skin/ui/tests/FakeObjectTransfers.h"
#include "skin/ui/tests/FakeSkinAppServices.h"
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "skin/ui/CSkinUIFactoryCustomWidgets.h"
#include "skin/ui/ICustomWidgetFactory.h"

#include "foundation/tests/CMemoryClipboard.h"
#include "gui/dragdrop/CDragDropMouseEvent.h"
#include "gui/dragdrop/IDragDropSource.h"
#include "gui/dragdrop/IDragDropTarget.h"
#include "skin/widgets/custom/ICustomWidget.h"

#include <memory>
#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
// Menus, drag sources and drop targets, file menus, collections of them and
// a custom widget, every published object referenced.
const char* const kGestureElements =
    "<SKIN width=\"300\" height=\"200\"><EXPOSED_OBJECTS object_ids=\"m.Popup;m.item_selected;f.Refresh;"
    "f.selected_file_index;from.dragging;from.drag_operation;to.dropping;to.drop_operation;to.dropped;"
    "from.drag_enabled;to.drop_enabled;list.count\"/>"
    "<PARAM id=\"a\" max=\"10\"/><PARAM id=\"b\" max=\"10\"/><STRING id=\"path\"/>"
    "<ACTION id=\"copy\" type=\"CopyObject\"/>"
    "<POPUP_MENU id=\"m\"><MENU_ITEM name=\"Sub\"><MENU_ITEM action_id=\"copy\" checked_param_id=\"a\"/>"
    "</MENU_ITEM><FILE_SELECT_MENU name=\"Files\" directories=\".\"><MENU_ITEM "
    "name=\"own\"/></FILE_SELECT_MENU>"
    "</POPUP_MENU><FILE_SELECT_MENU id=\"f\" file_path_string_id=\"path\"/>"
    "<WIDGET id=\"from\" drag_source_ids=\"a\" width=\"20\" height=\"20\"/>"
    "<WIDGET id=\"to\" drop_target_ids=\"b\" drop_file_types=\"*.wav\" dropped_file_path_string_ids=\"path\" "
    "width=\"20\" height=\"20\"/>"
    "<COLLECTION id=\"list\" count=\"3\"><WIDGET id=\"$item_id$.w\" drag_source_ids=\"a\" "
    "drop_target_ids=\"b\"/>"
    "<POPUP_MENU><MENU_ITEM action_id=\"copy\"/></POPUP_MENU><GADGET/></COLLECTION><GADGET/></SKIN>";

class CNothingWidget : public ICustomWidget
{
public:
    // Hands back the previous log, so a caller can put it back afterwards. The first call returns
    // null.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override { return std::exchange(m_log, log); }
    bool Connect(IAppGuiConnect&) override { return true; }
    void Disconnect() override {}
    ICustomWidgetGraphics* GetGraphics() override { return nullptr; }
    ICustomKeyboardTarget* GetKeyboardTarget() override { return nullptr; }
    ICustomMouseTarget* GetMouseTarget() override { return nullptr; }

private:
    Core::IMessageLog* m_log = nullptr;
};

class CNothingWidgetFactory : public ICustomWidgetFactory
{
public:
    ICustomWidget* CreateWidget(const Containers::IConstNamedAttributes&) const override
    {
        return new CNothingWidget;
    }
};
} // namespace

class GestureTeardownTest : public SkinWidgetTest
{
protected:
    // Replaces the widget with a fresh one. The element handlers belong to the widget's own
    // factory, so the test WIDGET tag and GADGET have to be registered again each time, and before
    // LoadSkin, which needs them to read kGestureElements.
    void Rebuild()
    {
        widget = std::make_unique<CGUISkinWidget>();
        widget->SetReportBox(&box);
        RegisterTestWidget(widget->GetFactory().GetElementsHandler(), true);
        AddCustomWidgetFactory(widget->GetFactory().GetElementsHandler(), "GADGET", new CNothingWidgetFactory,
                               true);
    }
    // Returns the first child with this name, or null. Children that are not CTestLightWidget,
    // such as menus or the GADGET, fail the cast and are skipped.
    GUI::ILightWidget* Find(const std::string& name)
    {
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            widget->GetLightWidget()->CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            auto* test = dynamic_cast<GUI::Testing::CTestLightWidget*>(children->GetValue());
            if (test != nullptr && test->name == name)
                return test;
        }
        return nullptr;
    }

    // Each fake is declared before the holder that takes its address, so the holder is destroyed
    // first. The widget is inherited, and base members outlive these, which is why the test resets
    // it itself at the end of a row.
    CFakeGUIActionCreator actions;
    CInstalledActionCreator installedActions{&actions};
    CFakeObjectTransferCreator transfers;
    TInstalled<IObjectTransferCreator, &SetObjectTransferCreator> installedTransfers{&transfers};
    CFakeDirectoryMenuBuilderCreator builders;
    TInstalled<IDirectoryMenuBuilderCreator, &SetDirectoryMenuBuilderCreator> installedBuilders{&builders};
    Serialization::Testing::CMemoryClipboard data;
};

TEST_F(GestureTeardownTest, GesturesInProgressEndCleanlyWhateverTheOrder)
{
    const struct
    {
        // The flags are applied in the order of these fields. Rows with gestures also attach, and
        // the reload row also unloads.
        const char* name;
        bool attach;
        bool gestures;
        bool shrink;
        bool unload;
        bool reload;
    } rows[] = {
        {"destroyed unattached", false, false, false, false, false},
        {"destroyed attached during gestures", true, true, false, false, false},
        {"shrunk during gestures, then destroyed", true, true, true, false, false},
        {"unloaded during gestures, then destroyed", true, true, false, true, false},
        {"unloaded, reloaded at scale 2, then destroyed", true, true, false, true, true},
    };
    for (const auto& row : rows)
    {
        Rebuild();
        ASSERT_TRUE(widget->LoadSkin(kGestureElements, 1.0, false))
            << row.name << (box.errors.empty() ? std::string() : box.errors.back());
        if (row.attach)
            Attach();
        if (row.gestures)
        {
            const GUI::CDragDropMouseEvent event(0, {1, 1});
            // One source stands alone and the other sits in the collection. With count 3 the items
            // are list[0] to list[2], so this takes the last one, and the drop target below is in
            // another item.
            for (const char* name : {"from", "list[2].w"})
            {
                GUI::ILightWidget* light = Find(name);
                ASSERT_NE(light, nullptr) << name;
                GUI::IDragDropSource* source = light->GetDragSourceAt({1, 1});
                ASSERT_NE(source, nullptr) << name;
                source->BeginDrag({1, 1}, event);
                source->ProvideData(&data, "test::param");
            }
            GUI::IDragDropTarget* target = Find("list[1].w")->GetDropTargetAt({1, 1});
            ASSERT_NE(target, nullptr);
            target->DragEnter(&data, event, 3);
            // Two drags and one drop are open at this point, and the skin must report them as a
            // capture.
            EXPECT_TRUE(widget->GetSkinData().IsCaptured()) << row.name;
        }
        if (row.shrink)
        {
            // Removes the items that hold a running drag and a hovered target. Capture is not
            // checked here, because the drag begun on "from" lies outside the list.
            Param("list.count")->SetValue(0);
            wl::headless::Pump();
        }
        if (row.unload)
        {
            widget->UnloadSkin();
            wl::headless::Pump();
            EXPECT_FALSE(widget->IsLoaded()) << row.name;
            // Unloading has to release the capture although no gesture was ended by the test.
            EXPECT_FALSE(widget->GetSkinData().IsCaptured()) << row.name;
        }
        if (row.reload)
        {
            // The same ids are published a second time in the same widget, so leftovers of the
            // first load would get in the way here.
            ASSERT_TRUE(widget->LoadSkin(kGestureElements, 2.0, false)) << row.name;
            wl::headless::Pump();
        }
        widget.reset();
        wl::headless::Pump();
    }
}
} // namespace Orvik::AppEngine::Testing
