/*
 * Exercises a tree of 3D objects: opacity clamping, sibling order, drawing, deletion and the way a
 * change travels up to the root. Named objects write their drawing and destruction to a log that
 * the test owns, and a counter connected to one object's changed event tells how many
 * notifications reached it. Most tests need no window. The last one hosts a tree in a viewer on a
 * headless window and reads the window's update region to see whether a change asked for a
 * repaint.
 */
#include "graphics/opengl/C3DCompositeObject.h"
#include "graphics/opengl/CGUI3DObjectViewer.h"
#include "graphics/opengl/tests/HeadlessViewTest.h"
#include "graphics/opengl/tests/OpenGLTestSupport.h"
#include "windowing/core/UpdateRegion.h"

#include <limits>
#include <string>
#include <vector>

namespace Orvik::GUI::OpenGL
{
namespace
{
using Testing::CCallCommand;
using Testing::HeadlessViewTest;

// Logs its drawing and its deletion by name.
class CNamedObject : public C3DObjectBase
{
public:
    CNamedObject(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    // This body runs before the base part is destroyed, so a parent's name is logged before the
    // names of the children deleted with it.
    ~CNamedObject() override { m_log.push_back("~" + m_name); }

protected:
    void DrawObject() override { m_log.push_back(m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// Counts the notifications of an object's changed event.
class CChangeCounter
{
public:
    // The command captures this and its address is handed to the event, so a counter must stay
    // where it was built while connected.
    explicit CChangeCounter(I3DObject& object) : m_command([this] { ++count; }), m_object(object)
    {
        object.GetChangedEvent().Connect(&m_command);
    }
    // Disconnects before m_command dies, as the event would otherwise keep a dangling pointer. The
    // object must therefore outlive its counter.
    ~CChangeCounter() { m_object.GetChangedEvent().RemoveAllOf(&m_command); }

    int count = 0;

private:
    CCallCommand m_command;
    I3DObject& m_object;
};

TEST(ObjectTreeTest, OpacityIsClampedAndOnlyAChangeNotifies)
{
    C3DCompositeObject object;
    CChangeCounter changes(object);
    struct Case
    {
        float set;
        float stored;
        int notified;
    };
    // The rows run in sequence on one object and the notified column is cumulative. 1.5 is clamped
    // to 1, the value already held, so the count stays 0; -0.2 becomes 0 and counts 1; -3 is
    // clamped to the same 0 and adds nothing; NaN leaves 0.25 in place.
    const Case cases[] = {{1.5f, 1.0f, 0},   {-0.2f, 0.0f, 1},
                          {-3.0f, 0.0f, 1},  {0.25f, 0.25f, 2},
                          {0.25f, 0.25f, 2}, {std::numeric_limits<float>::quiet_NaN(), 0.25f, 2}};
    for (const Case& test : cases)
    {
        object.SetOpacity(test.set);
        EXPECT_EQ(object.GetOpacity(), test.stored) << test.set;
        EXPECT_EQ(changes.count, test.notified) << test.set;
    }
    object.SetVisible(false);
    object.SetOpacity(0.5f);
    EXPECT_EQ(object.GetOpacity(), 0.5f);
    EXPECT_EQ(changes.count, 3) << "hiding notifies; a hidden object's opacity does not";
}

TEST(ObjectTreeTest, AddObjectInsertsBeforeTheSiblingOrAppends)
{
    std::vector<std::string> log;
    {
        // The root dies at the end of this block while the log lives on, so the order of deletion
        // can be checked afterwards.
        C3DCompositeObject root;
        auto* const a = new CNamedObject(log, "a");
        auto* const b = new CNamedObject(log, "b");
        root.AddObject(a, nullptr);
        root.AddObject(b, nullptr);
        // A sibling that is a child of the root gets the new object directly before it: a, b
        // becomes a, c, b, and the next call makes it d, a, c, b.
        root.AddObject(new CNamedObject(log, "c"), b);
        root.AddObject(new CNamedObject(log, "d"), a);
        CNamedObject stranger(log, "stranger");
        // The stranger is no child of the root, so e goes to the end as with a null sibling.
        root.AddObject(new CNamedObject(log, "e"), &stranger);
        root.Draw();
        EXPECT_EQ(log, (std::vector<std::string>{"d", "a", "c", "b", "e"}));
        log.clear();
    }
    // The stranger was declared after the root and is destroyed first; the root's children follow
    // in drawing order.
    EXPECT_EQ(log, (std::vector<std::string>{"~stranger", "~d", "~a", "~c", "~b", "~e"}));
}

TEST(ObjectTreeTest, HiddenObjectsAreSkippedWithTheirChildrenAndDeletedDepthFirst)
{
    std::vector<std::string> log;
    {
        C3DCompositeObject root;
        auto* const group = new CNamedObject(log, "group");
        group->AddObject(new CNamedObject(log, "inner"), nullptr);
        root.AddObject(group, nullptr);
        root.AddObject(new CNamedObject(log, "last"), nullptr);
        group->SetVisible(false);
        root.Draw();
        EXPECT_EQ(log, (std::vector<std::string>{"last"}));
        group->SetVisible(true);
        log.clear();
        root.Draw();
        EXPECT_EQ(log, (std::vector<std::string>{"group", "inner", "last"}));
        log.clear();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"~group", "~inner", "~last"}));
}

TEST(ObjectTreeTest, ChangesTravelUpThroughVisibleObjectsOnly)
{
    std::vector<std::string> log;
    C3DCompositeObject root;
    auto* const group = new C3DCompositeObject;
    auto* const leaf = new CNamedObject(log, "leaf");
    root.AddObject(group, nullptr);
    group->AddObject(leaf, nullptr);
    // Connected once the tree is built, so the two AddObject calls are not counted.
    CChangeCounter changes(root);
    leaf->SetOpacity(0.5f);
    EXPECT_EQ(changes.count, 1);
    group->SetVisible(false);
    EXPECT_EQ(changes.count, 2) << "a child disappearing repaints its parent";
    leaf->SetOpacity(0.2f);
    leaf->SetPosition(1.0f, 0.0f, 0.0f);
    leaf->SetVisible(false);
    leaf->AddObject(new C3DCompositeObject, nullptr);
    EXPECT_EQ(changes.count, 2) << "nothing inside a hidden group reaches the root";
    // Moving the group and adding a child to it notify once each, which takes the count from 2 to
    // 4.
    group->SetPosition(0.0f, 1.0f, 0.0f);
    group->AddObject(new C3DCompositeObject, nullptr);
    EXPECT_EQ(changes.count, 4) << "the hidden group's own changes notify its visible parent";
    group->SetVisible(true);
    EXPECT_EQ(changes.count, 5);
}

class ObjectViewerTest : public HeadlessViewTest
{
};

TEST_F(ObjectViewerTest, AChangeThatReachesTheRootInvalidatesTheViewer)
{
    auto* const root = new C3DCompositeObject;
    auto* const group = new C3DCompositeObject;
    auto* const leaf = new C3DCompositeObject;
    root->AddObject(group, nullptr);
    group->AddObject(leaf, nullptr);
    CGUI3DObjectViewer viewer(root);
    viewer.SetSize({100, 100});
    ASSERT_TRUE(viewer.CreateInWidget(host));
    // Handles the first paint so that the update region starts empty; otherwise a later non-empty
    // region would prove nothing.
    wl::headless::Pump();
    wl::RECT update{};
    ASSERT_EQ(wl::GetUpdateRect(viewer.GetNativeHandle(), &update, 0), 0);
    group->SetVisible(false);
    EXPECT_NE(wl::GetUpdateRect(viewer.GetNativeHandle(), &update, 0), 0);
    // Clears the region that hiding the group left, so the next check sees only what the leaf
    // causes.
    wl::headless::Pump();
    leaf->SetOpacity(0.5f);
    EXPECT_EQ(wl::GetUpdateRect(viewer.GetNativeHandle(), &update, 0), 0)
        << "a hidden group repaints nothing";
    group->SetVisible(true);
    EXPECT_NE(wl::GetUpdateRect(viewer.GetNativeHandle(), &update, 0), 0);
}
} // namespace
} // namespace Orvik::GUI::OpenGL
