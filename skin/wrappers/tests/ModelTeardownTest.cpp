/*
 * Tests that a model filled by all the publishers included here can be destroyed while the objects
 * behind its entries still live. One test creates the wrapped objects as locals, publishes them
 * under wildcard references, writes to a selection of parameters and then destroys the model. The
 * small classes supply what the font and sub-skin publishers call, with as little behaviour as
 * possible. The order is the point: model first, wrapped objects next, base fixture last.
 */
#include "skin/wrappers/ColorEntries.h"
#include "skin/wrappers/FontEntries.h"
#include "skin/wrappers/GraphWidgetEntries.h"
#include "skin/wrappers/LayoutCellEntries.h"
#include "skin/wrappers/Object3DEntries.h"
#include "skin/wrappers/ParamWidgetEntries.h"
#include "skin/wrappers/SubSkinEntries.h"
#include "skin/wrappers/WidgetEntries.h"

#include "skin/wrappers/tests/PublisherTestSupport.h"
#include "skin/wrappers/tests/WidgetTestInputs.h"
#include "skin/wrappers/tests/WidgetTestObjects.h"

#include "datamodel/objects/CCaptureCustomProperty.h"
#include "foundation/core/IDisconnect.h"
#include "graphics/CColorDrawer.h"
#include "graphics/CFont.h"
#include "graphics/CFontDescription.h"
#include "graphics/CSVGSourceGraphics.h"
#include "graphics/opengl/C3DCompositeObject.h"
#include "graphics/opengl/CGUI3DObjectViewer.h"
#include "gui/dragdrop/CDragDropSourceBase.h"
#include "gui/dragdrop/CDragDropTargetBase.h"
#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/CLayoutOptions.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/LightWidgetTestSupport.h"

#include <memory>

namespace Orvik::AppEngine::Testing
{
namespace
{
// GetFont returns a reference here but a pointer in CFontHolder of the colour and font tests, so
// ExposeFont has to work with both forms.
class CTeardownFontHolder
{
public:
    CTeardownFontHolder()
    {
        Graphics::CFontDescription description;
        description.SetSize(12, 0);
        font = std::make_unique<Graphics::CFont>(description);
    }
    Graphics::IFont& GetFont() { return *font; }
    void SetFont(const Graphics::IFont& newFont) { font = std::make_unique<Graphics::CFont>(newFont); }
    std::unique_ptr<Graphics::CFont> font;
};

// A sub-skin that never reports itself loaded and drops whatever is written to it. Its inner
// markup is null, so publishing has to cope with a null text, and its three events share one
// provider.
class CTeardownSubSkin
{
public:
    const char* GetSrc() const { return "a.skml"; }
    void SetSrc(const char*) {}
    const char* GetInnerSKML() const { return nullptr; }
    void SetInnerSKML(const char*) {}
    Core::IEventProvider& GetSrcChangedEvent() { return changed; }
    Core::IEventProvider& GetInnerSKMLChangedEvent() { return changed; }
    bool IsLoadEnabled() const { return true; }
    void SetLoadEnabled(bool) {}
    bool IsLoaded() const { return false; }
    Core::IEventProvider& GetLoadedChangedEvent() { return changed; }
    Core::CEventProvider changed;
};

// Type argument for PublishPersistentSubSkin, constructed from a pointer to the sub-skin. It does
// not keep that pointer, so Disconnect has nothing to let go of.
class CTeardownState : public DataModel::Objects::CCaptureCustomProperty, public virtual Core::IDisconnect
{
public:
    explicit CTeardownState(CTeardownSubSkin*) {}
    void Disconnect() override {}
};

class ModelTeardownTest : public TPublisherTest<GUI::Testing::GuiTest>
{
protected:
    void TearDown() override
    {
        // The model goes before the base fixture is taken down, so no entry is left when GuiTest
        // cleans up.
        DestroyModel();
        GUI::Testing::GuiTest::TearDown();
    }
};

// Every kind of entry (parameters, read-only parameters, sub-structure
// fields, strings, actions, events, custom properties and the adaptors the
// model keeps) is published, written once, and the model goes first while
// every wrapped object still lives; the objects then go.
TEST_F(ModelTeardownTest, AModelWithEveryKindOfEntryGoesBeforeItsObjects)
{
    GUI::Testing::CTestLightWidget widget("k");
    Layout::CGroupLayoutCell parent(100, 100, 0, 0, 0, Layout::kLayoutRow);
    auto* cell = new Layout::CGroupLayoutCell(10, 10, 0, 0, 0, Layout::kLayoutRow);
    Layout::ILayoutOptions* options = parent.AddCell(cell, Layout::CLayoutOptions(), 1);
    Graphics::CColorDrawer drawer(Core::CColor(1, 2, 3), true);
    Graphics::CSVGSourceGraphics svg;
    CTeardownFontHolder font;
    GUI::CDragDropSourceBase source;
    GUI::CDragDropTargetBase target;
    CTestParamControl control;
    CTestPushableState pushed;
    CTestCurveViewer viewer;
    CTestGraphDrawer graph;
    CTeardownSubSkin subSkin;
    GUI::OpenGL::C3DCompositeObject object;
    GUI::OpenGL::CGUI3DObjectViewer view(new GUI::OpenGL::C3DCompositeObject());
    CTestSkinWidget skin;

    Set("id", "k");
    Set("persistent", "true");
    Set("handled_keys", "all");
    // The wildcards stand for every entry name under a prefix. The window entries need a reference
    // of their own because their names begin with window and not with the element's id.
    Refer({"k.*"});
    Refer({"window.*"});
    const CElementContext context = Context();
    EXPECT_TRUE(PublishLayoutCellEntries(context, *cell));
    EXPECT_TRUE(PublishGroupLayoutEntries(context, *cell));
    EXPECT_TRUE(PublishLayoutOptionsEntries(context, *options));
    EXPECT_TRUE(PublishDragSourceEntries(context, source));
    EXPECT_TRUE(PublishDropTargetEntries(context, target));
    EXPECT_TRUE(PublishWidgetStateEntries<CTestInputs>(context, widget));
    EXPECT_TRUE(ExposeColor(context, "k.background_color", drawer, &Graphics::CColorDrawer::GetColor,
                            &Graphics::CColorDrawer::SetColor));
    EXPECT_TRUE(PublishSvgMarkup(context, svg, &Graphics::CSVGSourceGraphics::GetInnerText,
                                 &Graphics::CSVGSourceGraphics::SetInnerText));
    EXPECT_TRUE(ExposeFont(context, font));
    EXPECT_TRUE(PublishViewerSettings(context, viewer.x, "x_"));
    EXPECT_TRUE(PublishControlValue(context, control, ""));
    EXPECT_TRUE(PublishPushedState(context, pushed));
    EXPECT_TRUE(PublishExtraPixels(context, graph));
    EXPECT_TRUE(PublishSubSkinEntries(context, subSkin));
    EXPECT_TRUE((PublishPersistentSubSkin<CTeardownState>(context, subSkin)));
    EXPECT_TRUE(PublishViewEntries(context, view, false));
    EXPECT_TRUE(PublishSkinRootEntries(context, skin, 1.0));
    // The 3D object gets its own id and a fresh Context: k.opacity is already published, and a
    // second entry of that name would be refused.
    Set("id", "o");
    Refer({"o.*"});
    EXPECT_TRUE(Publish3DObjectEntries(Context(), object));
    // Guards against wildcards that match little or nothing, which would let a nearly empty model
    // pass the test.
    EXPECT_GT(ObjectCount(), 60);
    // The names are spread over several publishers, so the model is destroyed after real writes to
    // different wrapped objects. A name that was not published stops the test here.
    for (const char* name : {"k.h_offset", "k.background_color.g", "k.font_size", "k.value", "k.x_zoom",
                             "k.transform.rx", "k.opacity", "window.opacity", "k.h_align", "o.opacity"})
    {
        SCOPED_TRACE(name);
        DataModel::ICaptureParam* param = Param(name);
        ASSERT_NE(param, nullptr);
        param->SetValue(0.5);
    }
    // Called here and not left to TearDown, because the wrapped objects are locals and would be
    // gone by then.
    DestroyModel();
}
} // namespace
} // namespace Orvik::AppEngine::Testing
