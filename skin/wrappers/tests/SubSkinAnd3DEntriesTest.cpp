/*
 * Checks the entries published for sub-skin widgets and for 3D objects and their views. The
 * sub-skin tests drive two text entries, s.src and s.innerSKML, that share one source in the
 * widget, so a write to one can empty the other and notify both. The 3D tests use the real
 * composite object and viewer, with small test classes for the draw style and the positions count.
 * In both groups a refused name makes the publisher return false without stopping the entries
 * after it.
 */
#include "skin/wrappers/Object3DEntries.h"
#include "skin/wrappers/SubSkinEntries.h"

#include "skin/wrappers/tests/PublisherTestSupport.h"

#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/ParamValueType.h"
#include "foundation/core/IDisconnect.h"
#include "graphics/opengl/C3DCompositeObject.h"
#include "graphics/opengl/CGUI3DObjectViewer.h"

#include <cmath>
#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::Objects::kParamTypeBoolean;
using DataModel::Objects::kParamTypeInteger;
using DataModel::Objects::kParamTypeReal;

// A sub-skin widget in file or inline mode: the text of the other mode is
// null, and a source equal to the current one changes nothing.
class CTestSubSkin
{
public:
    const char* GetSrc() const { return fileMode ? source.c_str() : nullptr; }
    void SetSrc(const char* path) { SetSource(path, true); }
    const char* GetInnerSKML() const { return fileMode ? nullptr : source.c_str(); }
    void SetInnerSKML(const char* markup) { SetSource(markup, false); }
    Core::IEventProvider& GetSrcChangedEvent() { return srcChanged; }
    Core::IEventProvider& GetInnerSKMLChangedEvent() { return innerChanged; }
    bool IsLoadEnabled() const { return loadEnabled; }
    void SetLoadEnabled(bool value) { loadEnabled = value; }
    bool IsLoaded() const { return loaded; }
    Core::IEventProvider& GetLoadedChangedEvent() { return loadedChanged; }

    std::string source = "a.skml";
    bool fileMode = true;
    bool loadEnabled = true;
    bool loaded = false;
    Core::CEventProvider srcChanged;
    Core::CEventProvider innerChanged;
    Core::CEventProvider loadedChanged;

private:
    void SetSource(const char* text, bool file)
    {
        // The text is compared by content, and a match counts only in the same mode: the same
        // characters set as markup instead of a path are still a change. The text must not be
        // null, since it is compared with and assigned to a std::string.
        if (text == source && file == fileMode)
        {
            return;
        }
        const bool modeChanged = file != fileMode;
        // The new state is stored before any event is sent, so a listener that reads the widget
        // sees the new source and mode.
        source = text;
        fileMode = file;
        // A mode change sends both events, because one text appears and the other becomes null.
        // Within one mode only that mode's event is sent: "a.skml" replaced by another path
        // notifies srcChanged alone, while replacing it with markup notifies both.
        if (modeChanged || file)
        {
            srcChanged.Notify();
        }
        if (modeChanged || !file)
        {
            innerChanged.Notify();
        }
    }
};

// The publisher is given this type as its template argument and builds it from the widget's
// address. The widget is not owned here; the pointer is kept so that a test can compare it.
class CTestPersistentState : public DataModel::Objects::CCaptureCustomProperty,
                             public virtual Core::IDisconnect
{
public:
    explicit CTestPersistentState(CTestSubSkin* owner) : widget(owner) {}
    void Disconnect() override { ++disconnects; }
    CTestSubSkin* widget;
    int disconnects = 0;
};

class CTestColorSurface
{
public:
    // A fixed underlying type: "points" gives 0, below the entry's range.
    enum EDrawStyle : int
    {
        kPoints = 0,
        kWireframe = 1,
        kSolid = 2
    };
    EDrawStyle GetDrawStyle() const { return style; }
    void SetDrawStyle(int value) { style = static_cast<EDrawStyle>(value); }
    EDrawStyle style = kPoints;
};

class CTestXYZCurves
{
public:
    int GetPositionsCount() const { return count; }
    void SetPositionsCount(int value) { count = value; }
    int count = 1024;
};

class SubSkinEntriesTest : public PublisherTest
{
protected:
    SubSkinEntriesTest() { Set("id", "s"); }
    // The widget is a member of this class and ends before the base destructor runs, so the model
    // that refers to it has to go here.
    void TearDown() override { DestroyModel(); }
    CTestSubSkin widget;
};

TEST_F(SubSkinEntriesTest, SourceEntriesReadEmptyOutsideTheirModeAndNotifyOnModeChanges)
{
    Set("src", "a.skml");
    Refer({"s.src", "s.innerSKML", "s.load_enabled", "s.loaded"});
    ASSERT_TRUE(PublishSubSkinEntries(Context(), widget));
    DataModel::ICaptureString* src = String("s.src");
    DataModel::ICaptureString* inner = String("s.innerSKML");
    ASSERT_NE(src, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_STREQ(src->GetInfo().GetDefaultValue(), "a.skml");
    EXPECT_STREQ(inner->GetInfo().GetDefaultValue(), "");
    EXPECT_STREQ(src->GetValue(), "a.skml");
    // The widget returns null for the mode it is not in, but the entry must turn that into an
    // empty text.
    EXPECT_STREQ(inner->GetValue(), "") << "an empty text outside inline mode";
    int srcNotes = 0;
    int innerNotes = 0;
    struct CCount : Core::ICommand
    {
        explicit CCount(int& target) : count(target) {}
        void Execute() override { ++count; }
        int& count;
    } srcCounter(srcNotes), innerCounter(innerNotes);
    src->GetValueChangedEvent().AddListener(&srcCounter);
    inner->GetValueChangedEvent().AddListener(&innerCounter);
    // Path and mode both match the current ones, so SetSource returns before sending any event.
    src->SetValue("a.skml");
    EXPECT_EQ(srcNotes, 0) << "the shown path again changes nothing";
    // Switches the widget from file to inline mode. Both events are sent, and as each counter
    // listens to its own entry, both read 1.
    inner->SetValue("<SKIN/>");
    EXPECT_EQ(srcNotes, 1);
    EXPECT_EQ(innerNotes, 1);
    EXPECT_STREQ(src->GetValue(), "");
    EXPECT_STREQ(inner->GetValue(), "<SKIN/>");
    // Both counters are locals of this test and the model outlives them, so they are removed here.
    src->GetValueChangedEvent().RemoveAllOf(&srcCounter);
    inner->GetValueChangedEvent().RemoveAllOf(&innerCounter);
    // The described default is 0 although the widget starts with loading enabled, so the default
    // does not follow the widget's current state.
    ExpectDescription(ConstParam("s.load_enabled"),
                      {"s.load_enabled", "Load Enabled", kParamTypeBoolean, 0, 1, 0, "Disabled"});
    ExpectDescription(ConstParam("s.loaded"),
                      {"s.loaded", "Loaded", kParamTypeBoolean, 0, 1, 0, "Not loaded"});
    // The loaded state can be read through ConstParam, as checked above, but not written.
    EXPECT_EQ(Param("s.loaded"), nullptr);
    Param("s.load_enabled")->SetValue(0.0);
    EXPECT_FALSE(widget.loadEnabled);
}

TEST_F(SubSkinEntriesTest, EveryEntryIsTriedAfterARefusal)
{
    Refer({"s.src", "s.innerSKML", "s.loaded"});
    // Occupies the name with a parameter, so the source entry is refused while the names after it
    // stay free.
    model->RegisterObject("s.src", new DataModel::Objects::CCaptureParam(), nullptr, 1);
    EXPECT_FALSE(PublishSubSkinEntries(Context(), widget));
    EXPECT_NE(String("s.innerSKML"), nullptr);
    EXPECT_TRUE(Exists("s.loaded"));
}

TEST_F(SubSkinEntriesTest, APersistentSubSkinPublishesItsStateUnreferenced)
{
    // There is no Refer call in this test: the persistent state must be published although nothing
    // refers to it. Its description takes the element's "name" attribute.
    Set("persistent", "true");
    Set("name", "Panel State");
    ASSERT_TRUE((PublishPersistentSubSkin<CTestPersistentState>(Context(), widget)));
    ASSERT_TRUE(Exists("s.persistent_data"));
    DataModel::ICaptureCustomProperty* state =
        model->GetObjectsDictionary()->GetCustomProperty("s.persistent_data", false);
    ASSERT_NE(state, nullptr);
    EXPECT_STREQ(state->GetInfo().GetName(), "Panel State");
    // The cast reaches the concrete class, which shows that the publisher made the requested type
    // and gave it this widget.
    EXPECT_EQ(dynamic_cast<CTestPersistentState*>(state)->widget, &widget);

    // A new id gives a name not yet in the model, so the entry published above cannot affect the
    // check. With "0" nothing is published, and that still counts as success.
    Set("id", "t");
    Set("persistent", "0");
    ASSERT_TRUE((PublishPersistentSubSkin<CTestPersistentState>(Context(), widget)));
    EXPECT_FALSE(Exists("t.persistent_data"));
}

class Object3DEntriesTest : public PublisherTest
{
protected:
    Object3DEntriesTest() { Set("id", "v"); }
    void TearDown() override { DestroyModel(); }
};

TEST_F(Object3DEntriesTest, ObjectOpacityVisibilityDrawStyleAndCount)
{
    GUI::OpenGL::C3DCompositeObject object;
    CTestColorSurface surface;
    CTestXYZCurves curves;
    Refer({"v.opacity", "v.visible", "v.draw_style", "v.positions_count"});
    const CElementContext context = Context();
    ASSERT_TRUE(Publish3DObjectEntries(context, object));
    ASSERT_TRUE(PublishDrawStyle(context, surface));
    ASSERT_TRUE(Publish3DPositionsCount(context, curves));
    ExpectDescription(ConstParam("v.visible"),
                      {"v.visible", "v.visible", kParamTypeBoolean, 0, 1, 1, "true"});
    // The range starts at 1, but the surface starts with points, which is 0. The default is
    // therefore outside its own range, and its text is checked separately below.
    ExpectDescription(ConstParam("v.draw_style"),
                      {"v.draw_style", "v.draw_style", kParamTypeInteger, 1, 2, 0, nullptr});
    EXPECT_EQ(Text(*ConstParam("v.draw_style")), "Out Of Bounds") << "points lie below the range";
    Param("v.draw_style")->SetValue(1.0);
    EXPECT_EQ(Text(*ConstParam("v.draw_style")), "wireframe");
    Param("v.opacity")->SetValue(1.5);
    EXPECT_EQ(Param("v.opacity")->GetValue(), 1.0) << "the object limits its opacity";
    // The count is cut to a whole number, so 7.9 gives 7.
    Param("v.positions_count")->SetValue(7.9);
    EXPECT_EQ(curves.count, 7);
    Param("v.visible")->SetValue(0.0);
    EXPECT_FALSE(object.IsVisible());
}

TEST_F(Object3DEntriesTest, EveryEntryIsTriedAfterARefusal)
{
    GUI::OpenGL::C3DCompositeObject object;
    GUI::OpenGL::CGUI3DObjectViewer view(new GUI::OpenGL::C3DCompositeObject());
    Refer({"v.opacity", "v.visible", "v.x_ratio", "v.version"});
    // One name is taken for each publisher: v.opacity for the object's entries and v.x_ratio for
    // the view's. Both calls must fail, yet v.visible and v.version must still appear.
    model->RegisterObject("v.opacity", new DataModel::Objects::CCaptureParam(), nullptr, 1);
    model->RegisterObject("v.x_ratio", new DataModel::Objects::CCaptureParam(), nullptr, 1);
    const CElementContext context = Context();
    EXPECT_FALSE(Publish3DObjectEntries(context, object));
    EXPECT_FALSE(PublishViewEntries(context, view, false));
    EXPECT_TRUE(Exists("v.visible"));
    EXPECT_TRUE(Exists("v.version"));
    // The object and the view are locals that end with this body, before TearDown runs, so the
    // model is destroyed here.
    DestroyModel();
}

TEST_F(Object3DEntriesTest, ViewEntries)
{
    GUI::OpenGL::CGUI3DObjectViewer view(new GUI::OpenGL::C3DCompositeObject());
    Refer({"v.x_ratio", "v.transform.rx", "v.transform.tz", "v.vendor"});
    // The attribute name keeps the dots of the entry's name and adds ".min"; it gives the row
    // below its lower bound of -5.
    Set("transform.tz.min", "-5");
    ASSERT_TRUE(PublishViewEntries(Context(), view, true));
    ExpectDescription(ConstParam("v.x_ratio"),
                      {"v.x_ratio", "v.x_ratio", kParamTypeReal, 0, 1, view.GetXRatio(), nullptr});
    ExpectDescription(ConstParam("v.transform.tz"), {"v.transform.tz", "v.transform.tz", kParamTypeReal, -5,
                                                     0, view.GetTranslationZ(), nullptr});
    DataModel::ICaptureParam* rx = Param("v.transform.rx");
    // The description does not limit this write. The values are compared as floats with a small
    // tolerance, so rounding inside the view does not fail the test.
    rx->SetValue(200.0);
    EXPECT_FLOAT_EQ(static_cast<float>(rx->GetValue()), 200.0f) << "beyond the description's maximum";
    // The rotation entry has no capture of its own here: a gesture begun on the view's capture
    // must show on it.
    view.GetViewCapture().BeginCapture();
    EXPECT_TRUE(rx->IsCaptured());
    view.GetViewCapture().EndCapture();
    EXPECT_STREQ(model->GetObjectsDictionary()->GetConstString("v.vendor", false)->GetValue(), "");
    // The vendor text is found as a constant string just above but not as a writable one, so it is
    // read-only.
    EXPECT_EQ(String("v.vendor"), nullptr);
    EXPECT_FALSE(Exists("v.y_ratio"));
    DestroyModel();
}
} // namespace
} // namespace Orvik::AppEngine::Testing
