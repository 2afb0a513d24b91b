/*
 * Registers a fake widget factory under the tag GADGET and loads skins that use it, to check how
 * custom widgets are created, connected to the model and sized. The factory and its widgets write
 * what they see into a record owned by the fixture, because the widgets themselves may be gone
 * when the test looks. A load creates and connects a widget twice: first to learn which objects it
 * asks for, then for the skin itself. The record therefore holds the answers of both passes in
 * order.
 */
#include "skin/ui/tests/SkinUITestSupport.h"

#include "skin/ui/CSkinUIFactoryCustomWidgets.h"
#include "skin/ui/ICustomWidgetFactory.h"
#include "skin/ui/WidgetTypeIdentity.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "gui/IWidget.h"
#include "skin/model/IAppModelConnect.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/widgets/custom/CCustomWidgetWrapper.h"
#include "skin/widgets/custom/IAppGuiConnect.h"
#include "skin/widgets/custom/ICustomWidget.h"
#include "skin/widgets/custom/ICustomWidgetGraphics.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
// Holds a size that can be read and changed, and draws nothing. The size given at construction
// plays the part of the widget's natural size.
class CFakeGraphics : public ICustomWidgetGraphics
{
public:
    CFakeGraphics(int width, int height) : m_width(width), m_height(height) {}
    int GetWidth() override { return m_width; }
    int GetHeight() override { return m_height; }
    void SetWidth(int width) override { m_width = width; }
    void SetHeight(int height) override { m_height = height; }
    void Draw(wl::HDC, double, double) override {}
    bool IsTransparent() override { return true; }
    bool HitTest(int, int) override { return true; }

private:
    int m_width;
    int m_height;
};

// What the widgets saw, kept by the test past their deletion.
struct CRecord
{
    int created = 0;
    int connects = 0;
    // One entry for each wanted id at each Connect, in call order, so one id over two passes gives
    // two entries.
    std::vector<bool> found;
    // One entry for each Connect, null when no current widget was found.
    std::vector<GUI::IWidget*> currentWidgets;
};

// Asks the model for its wanted ids when connected and records the answers. It keeps a reference
// to the record, which must therefore outlive it.
class CFakeWidget : public ICustomWidget
{
public:
    CFakeWidget(CRecord& record, std::vector<std::string> wanted, int width, int height)
        : m_record(record), m_wanted(std::move(wanted)), m_graphics(width, height)
    {
        ++record.created;
    }
    // Hands back the log that was set before, so a caller can restore it.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override { return std::exchange(m_log, log); }
    bool Connect(IAppGuiConnect& connect) override
    {
        ++m_record.connects;
        for (const std::string& id : m_wanted)
            m_record.found.push_back(connect.FindModelObject(id.c_str()) != nullptr);
        // Looked up on every Connect, whether wanted or not. GetInterface takes a type id, so the
        // id asked for and the type in the cast must stay the same.
        Runtime::IDynamicObject* current = connect.FindModelObject("orvikUI.current_widget");
        m_record.currentWidgets.push_back(
            current != nullptr
                ? static_cast<GUI::IWidget*>(current->GetInterface(Runtime::TTypeIdentity<GUI::IWidget>::Id))
                : nullptr);
        return connect.GetNotifier() != nullptr;
    }
    void Disconnect() override {}
    ICustomWidgetGraphics* GetGraphics() override { return &m_graphics; }
    ICustomKeyboardTarget* GetKeyboardTarget() override { return nullptr; }
    ICustomMouseTarget* GetMouseTarget() override { return nullptr; }

private:
    CRecord& m_record;
    std::vector<std::string> m_wanted;
    CFakeGraphics m_graphics;
    Core::IMessageLog* m_log = nullptr;
};

// Each widget asks for the objects listed in its "wants" attribute.
class CFakeWidgetFactory : public ICustomWidgetFactory
{
public:
    explicit CFakeWidgetFactory(CRecord& record) : m_record(record) {}
    ICustomWidget* CreateWidget(const Containers::IConstNamedAttributes& attributes) const override
    {
        // The whole attribute text becomes a single id, with no splitting at separators. Without
        // the attribute the widget asks for nothing.
        const char* wants = attributes.GetValue("wants");
        std::vector<std::string> ids;
        if (wants != nullptr)
            ids.emplace_back(wants);
        return new CFakeWidget(m_record, ids, 120, 40);
    }

private:
    CRecord& m_record;
};
} // namespace

class CustomWidgetElementsTest : public SkinUIFactoryTest
{
public:
    void SetUp() override
    {
        SkinUIFactoryTest::SetUp();
        // The tag has to be known before a test calls Load, or GADGET would not reach the fake
        // factory.
        AddCustomWidgetFactory(factory->GetElementsHandler(), "GADGET", new CFakeWidgetFactory(record), true);
    }
    // Finds the first custom widget among the direct children of the root; null when there is
    // none. Deeper children are not searched.
    CCustomWidgetWrapper* Gadget()
    {
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            host.root.CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            if (auto* wrapper = dynamic_cast<CCustomWidgetWrapper*>(children->GetValue()))
                return wrapper;
        }
        return nullptr;
    }

    // Adds up over all loads of a test; nothing here resets it between them.
    CRecord record;
};

TEST_F(CustomWidgetElementsTest, ObjectsAskedInThePreParseAreBuiltAndFoundAtTheLink)
{
    ASSERT_TRUE(Load("<SKIN><PARAM id=\"p1\"/><PARAM id=\"unused\"/><GADGET wants=\"p1\"/></SKIN>"));
    // One widget for the pre-parse question, one for the skin.
    EXPECT_EQ(record.created, 2);
    EXPECT_EQ(record.connects, 2);
    // In the first pass "p1" does not exist yet, so the answer is false; asking for it is what
    // gets it built, and the second pass finds it.
    EXPECT_EQ(record.found, (std::vector<bool>{false, true}));
    EXPECT_NE(host.data.GetModel().GetObjectsDictionary()->Find("p1"), nullptr);
    // No element asked for this one, so it was declared but not built.
    EXPECT_EQ(host.data.GetModel().GetObjectsDictionary()->Find("unused"), nullptr);
}

TEST_F(CustomWidgetElementsTest, TheCurrentWidgetExistsOnlyDuringConnect)
{
    ASSERT_TRUE(Load("<SKIN><GADGET/></SKIN>"));
    // Stops the test before the indexing below if a pass is missing.
    ASSERT_EQ(record.currentWidgets.size(), 2u);
    EXPECT_EQ(record.currentWidgets[0], nullptr);
    ASSERT_NE(Gadget(), nullptr);
    // The current widget is the parent of the custom widget's wrapper, not the wrapper itself.
    EXPECT_EQ(record.currentWidgets[1], Gadget()->GetParent());
    EXPECT_EQ(host.data.GetModel().GetObjectsDictionary()->Find("orvikUI.current_widget"), nullptr);
}

TEST_F(CustomWidgetElementsTest, MissingSizesTakeTheNaturalOnes)
{
    // Each dimension falls back on its own: with width 200 alone, the height is still the natural
    // 40 of the fake.
    const struct
    {
        const char* size;
        int width;
        int height;
    } rows[] = {
        {"", 120, 40},
        {"width=\"200\"", 200, 40},
        {"width=\"30\" height=\"20\"", 30, 20},
    };
    for (const auto& row : rows)
    {
        // Gadget() returns the first wrapper under the root, so the previous row's widget has to
        // go before the next load.
        host.data.Clear();
        ASSERT_TRUE(Load(std::string("<SKIN><GADGET ") + row.size + "/></SKIN>")) << row.size;
        ASSERT_NE(Gadget(), nullptr) << row.size;
        EXPECT_EQ(Gadget()->GetSize().width, row.width) << row.size;
        EXPECT_EQ(Gadget()->GetSize().height, row.height) << row.size;
    }
}

TEST_F(CustomWidgetElementsTest, CollectionItemsShareTheFactory)
{
    // A single GADGET in a collection of three must give three children, all made through the one
    // registered factory.
    ASSERT_TRUE(Load("<SKIN><COLLECTION id=\"list\" count=\"3\"><GADGET/></COLLECTION></SKIN>"));
    EXPECT_EQ(ChildNames(host.root).size(), 3u);
}
} // namespace Orvik::AppEngine::Testing
