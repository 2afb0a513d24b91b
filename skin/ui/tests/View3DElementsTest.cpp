/*
 * Loads small skins with VIEW_3D elements and checks which objects land in which view, the order
 * they draw in and the parameters they publish. A PROBE tag placed inside a view hands the test
 * the native viewer around it. Script objects get a fake engine whose commands write their own
 * source text to one shared list, so a single Draw of the viewer's root becomes a list of strings
 * to compare. Load3D has to run before the other helpers, because it fills the probe list and
 * decides whether an engine exists.
 */
#include "skin/ui/tests/SkinUITestSupport.h"

#include "skin/ui/C3DGLScriptObject.h"
#include "skin/ui/CSkin3DViewer.h"

#include "datamodel/objects/IConstActionInfo.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "skin/parser/skinmodel/CModelState.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/tests/CFakeAppScriptEngine.h"

#include <algorithm>
#include <limits>

namespace Orvik::AppEngine::Testing
{
// An engine whose commands append their code to one list when they run.
class CDrawOrderEngine : public CFakeAppScriptEngine
{
public:
    // Keeps a reference to the list, so the list must still exist whenever the command runs.
    // Executing twice appends the code twice, which lets a test count draws.
    struct CCommand : public Core::ICommand
    {
        CCommand(std::vector<std::string>& runs, std::string code) : runs(runs), code(std::move(code)) {}
        void Execute() override { runs.push_back(code); }
        std::vector<std::string>& runs;
        std::string code;
    };
    // Keeps two records: the base's command list gets owner and code at creation, while runs grows
    // only at execution. A null owner id counts as empty, so code A without an owner is noted as
    // ":A".
    Core::ICommand* CreateScriptCommand(const char* code, const char* ownerId, const char*, int) override
    {
        commands.emplace_back(std::string(ownerId != nullptr ? ownerId : "") + ":" + code);
        return new CCommand(*runs, code);
    }
    // Must be set before the first CreateScriptCommand, which dereferences it without a check; the
    // factory does so right after construction.
    std::vector<std::string>* runs = nullptr;
};

class CDrawOrderEngineFactory : public IAppScriptEngineFactory
{
public:
    // Engines made here share the factory's one list, so scripts from several engines would still
    // appear in their overall run order.
    IAppScriptEngine* CreateScriptEngine(const CScriptEngineOptions&) override
    {
        auto* engine = new CDrawOrderEngine();
        engine->runs = &runs;
        return engine;
    }
    std::vector<std::string> runs;
};

class View3DElementsTest : public SkinUIFactoryTest
{
protected:
    // The base SetUp goes first because the factory used right after it comes from there.
    void SetUp() override
    {
        SkinUIFactoryTest::SetUp();
        // PROBE records the native widget its element lies in.
        CSkinUIElementsHandler& handler = factory->GetElementsHandler();
        handler.AddCustomTag(
            "PROBE",
            [this](CSkinUIElementsHandler& h, Containers::INamedAttributes& attributes)
            {
                h.OpenElementContext(attributes, false);
                // The cast gives null when the surrounding native widget is no 3D viewer. The null
                // is stored all the same, so the number of entries still equals the number of
                // probes handled.
                probed.push_back(dynamic_cast<CSkin3DViewer*>(h.GetCurrentNativeWidget()));
                return h.AddSystemWidget(h.GetCurrentNativeWidget(), false);
            },
            [](CSkinUIElementsHandler&, Containers::INamedAttributes&) { return true; });
        handler.RegisterElementHandlers();
    }
    // Drops the model, log, probes and recorded runs of the previous skin, so a test can load
    // several skins and see results of the last one alone. The probes are raw pointers into the
    // old skin and must not outlast it. The engine factory is set on each call, so a load without
    // an engine does not affect the next. The result can be false although most of the skin was
    // built.
    bool Load3D(const std::string& elements, bool engine = true)
    {
        host.data.Clear();
        log.entries.clear();
        probed.clear();
        engines.runs.clear();
        factory->GetElementsHandler().GetModelFactory().SetScriptEngineFactory(engine ? &engines : nullptr);
        return Load("<SKIN>" + elements + "</SKIN>");
    }
    // The render scripts run by one draw of the probed view's scene.
    std::vector<std::string> DrawScene(std::size_t view = 0)
    {
        // Forgets runs from loading or an earlier draw, so the result covers exactly this Draw.
        engines.runs.clear();
        // A missing view gives a one-entry list instead of an empty one. Tests that expect an
        // empty scene would otherwise pass when the probe found no viewer.
        if (view >= probed.size() || probed[view] == nullptr)
            return {"no view"};
        probed[view]->GetRoot().Draw();
        return engines.runs;
    }
    // Keeps entries at exactly the error level, in log order, so front() is the first error of the
    // load.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> texts;
        for (const CRecordingLog::Entry& entry : log.entries)
        {
            if (entry.level == Core::IMessageLog::ErrorLevel)
                texts.push_back(entry.text);
        }
        return texts;
    }
    // Gives null for a name the skin did not publish. Tests that dereference the result at once
    // rely on EXPOSED_OBJECTS or a persistent viewpoint having created it.
    DataModel::ICaptureParam* Param(const char* name)
    {
        return host.data.GetModel().GetObjectsDictionary()->GetParam(name, false);
    }

    CDrawOrderEngineFactory engines;
    // One entry per PROBE in the order they were handled; DrawScene takes an index into it.
    std::vector<CSkin3DViewer*> probed;
};

// A, B and C draw as C, B, A. An object's own script runs before those of its children, and the
// children are reversed too, so A is followed by A2 and then A1.
TEST_F(View3DElementsTest, SiblingsAreDrawnInReverseDocumentOrderAndChildrenInsideTheirParent)
{
    ASSERT_TRUE(Load3D("<VIEW_3D>"
                       "<GL_OBJECT_3D id=\"a\" render_script=\"A\">"
                       "<GL_OBJECT_3D render_script=\"A1\"/><GL_OBJECT_3D render_script=\"A2\"/>"
                       "</GL_OBJECT_3D>"
                       "<GL_OBJECT_3D render_script=\"B\"/><GL_OBJECT_3D render_script=\"C\"/>"
                       "<PROBE/></VIEW_3D>"));
    ASSERT_EQ(probed.size(), 1U);
    EXPECT_EQ(DrawScene(), (std::vector<std::string>{"C", "B", "A", "A2", "A1"}));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(View3DElementsTest, CollectionItemsInsideAViewAddTheirObjectsToIt)
{
    ASSERT_TRUE(Load3D("<VIEW_3D><GL_OBJECT_3D render_script=\"A\"/>"
                       "<COLLECTION id=\"c\" count=\"2\"><GL_OBJECT_3D render_script=\"I\"/></COLLECTION>"
                       "<PROBE/></VIEW_3D><VIEW_3D/>"));
    ASSERT_EQ(probed.size(), 1U);
    const std::vector<std::string> drawn = DrawScene();
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "I"), 2);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "A"), 1);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// GRID_3D has no script and so leaves no trace in the list. Setting a.visible to 0 must silence A1
// as well, although A1 has no visible attribute of its own.
TEST_F(View3DElementsTest, HidingAnObjectHidesItsChildren)
{
    ASSERT_TRUE(Load3D("<EXPOSED_OBJECTS object_ids=\"a.visible\"/><VIEW_3D>"
                       "<GL_OBJECT_3D id=\"a\" render_script=\"A\" x_position=\"2\">"
                       "<GRID_3D x_position=\"1\"/><GL_OBJECT_3D render_script=\"A1\"/></GL_OBJECT_3D>"
                       "<GL_OBJECT_3D render_script=\"B\" visible=\"0\"/><PROBE/></VIEW_3D>"));
    EXPECT_EQ(DrawScene(), (std::vector<std::string>{"A", "A1"})) << "visible=\"0\" hides B";
    Param("a.visible")->SetValue(0.0);
    EXPECT_TRUE(DrawScene().empty());
}

// A misplaced element makes the load return false and logs its error exactly once, yet the probed
// view still draws what it holds. In the last case the inner viewer is refused but its child B
// joins the outer view between A and C, which gives C, B, A.
TEST_F(View3DElementsTest, MisplacedElementsFailWithTheirErrorAndTheRestIsBuilt)
{
    const struct
    {
        const char* skin;
        const char* error;
        // Empty for the ROW case because its view holds just a grid; DrawScene would answer "no
        // view" if the view itself were missing.
        std::vector<std::string> drawn;
    } cases[] = {
        {"<COLOR_SURFACE_3D/><VIEW_3D><GL_OBJECT_3D render_script=\"A\"/><PROBE/></VIEW_3D>",
         "Cannot create 3D Object outside of a 3D Viewer",
         {"A"}},
        {"<ROW><GL_OBJECT_3D render_script=\"X\"/></ROW><VIEW_3D><GRID_3D/><PROBE/></VIEW_3D>",
         "Cannot create 3D Object outside of a 3D Viewer",
         {}},
        {"<VIEW_3D><GL_OBJECT_3D render_script=\"A\"/><VIEW_3D width=\"10\"><GL_OBJECT_3D "
         "render_script=\"B\"/>"
         "</VIEW_3D><GL_OBJECT_3D render_script=\"C\"/><PROBE/></VIEW_3D>",
         "Cannot instantiate a 3D viewer within another",
         {"C", "B", "A"}},
    };
    for (const auto& test : cases)
    {
        EXPECT_FALSE(Load3D(test.skin)) << test.skin;
        EXPECT_EQ(Errors().front(), test.error) << test.skin;
        EXPECT_EQ(Count(test.error), 1) << test.skin;
        ASSERT_EQ(probed.size(), 1U) << test.skin;
        EXPECT_EQ(DrawScene(), test.drawn) << test.skin;
        // A refused element must leave no parent frame open, or elements after it would be
        // attached to the wrong parent.
        EXPECT_EQ(factory->GetElementsHandler().GetParentFrameDepth(), 0U) << test.skin;
    }
}

// A missing engine logs errors but lets the load succeed, while a missing or empty script makes it
// fail.
TEST_F(View3DElementsTest, ScriptObjectsWithoutEngineOrScriptBuildNothingAndKeepTheirSiblingsOrder)
{
    EXPECT_TRUE(Load3D("<VIEW_3D><GL_OBJECT_3D render_script=\"A\"/><GL_OBJECT_3D render_script=\"B\">"
                       "<GRID_3D/></GL_OBJECT_3D><PROBE/></VIEW_3D>",
                       false));
    // Two copies, one for each script object; the grid nested in the second needs no engine and
    // adds no error.
    EXPECT_EQ(Errors(), std::vector<std::string>(2, "no script engine available, cannot use script."));

    EXPECT_FALSE(Load3D("<VIEW_3D><GL_OBJECT_3D render_script=\"A\"/><GL_OBJECT_3D render_script=\"\">"
                        "<GL_OBJECT_3D render_script=\"B\"/></GL_OBJECT_3D><GL_OBJECT_3D/>"
                        "<GL_OBJECT_3D render_script=\"C\"/><PROBE/></VIEW_3D>"));
    // The empty attribute and the absent one give the same message, hence two. B, the child of the
    // first refused object, takes that object's place between A and C.
    EXPECT_EQ(Count("render_script attribute is empty"), 2);
    EXPECT_EQ(DrawScene(), (std::vector<std::string>{"C", "B", "A"}))
        << "a refused object's child joins the enclosing container";
}

TEST_F(View3DElementsTest, InvalidateReportsAChangeAndADisconnectedObjectDrawsOnlyItsChildren)
{
    ASSERT_TRUE(Load3D("<EXPOSED_OBJECTS object_ids=\"g.Invalidate\"/><VIEW_3D>"
                       "<GL_OBJECT_3D id=\"g\" render_script=\"G\"><GL_OBJECT_3D render_script=\"H\"/>"
                       "</GL_OBJECT_3D><PROBE/></VIEW_3D>"));
    ASSERT_EQ(probed.size(), 1U);
    CNotifyCounter changes;
    probed[0]->GetRoot().GetChangedEvent().Connect(&changes);
    DataModel::Objects::IConstAction* invalidate =
        host.data.GetModel().GetObjectsDictionary()->GetAction("g.Invalidate", false);
    ASSERT_NE(invalidate, nullptr);
    EXPECT_STREQ(invalidate->GetInfo().GetName(), "Invalidate");
    invalidate->Execute();
    EXPECT_EQ(changes.count, 1);
    // The counter is a local that dies with the test body, so it has to leave the event of a view
    // that lives longer.
    probed[0]->GetRoot().GetChangedEvent().RemoveAllOf(&changes);
    host.data.Disconnect();
    EXPECT_TRUE(DrawScene().empty()) << "the children's scripts are disconnected too";
}

TEST_F(View3DElementsTest, PublishedViewAndObjectEntries)
{
    ASSERT_TRUE(Load3D("<EXPOSED_OBJECTS object_ids=\"v.transform.rx;v.transform.tx;v.x_ratio;v.vendor;"
                       "s.draw_style;c.positions_count;d.positions_count\"/>"
                       "<VIEW_3D id=\"v\" transform.tx.min=\"-100\" x_ratio.min=\"-100\" transform.rx=\"30\">"
                       "<COLOR_SURFACE_3D id=\"s\" draw_style=\"points\"/><XY_CURVES_3D id=\"c\"/>"
                       "<XY_CURVES_3D id=\"d\" positions_count=\"2147483647\"/><PROBE/></VIEW_3D>"));
    const auto* dictionary = host.data.GetModel().GetObjectsDictionary();
    // A missing name yields a pair of NaNs. NaN equals nothing, itself included, so any comparison
    // with an expected range then fails instead of passing by accident.
    const auto range = [&](const char* name)
    {
        const DataModel::Objects::IConstParamInfo* info = dictionary->GetParamInfo(name, false);
        return info != nullptr ? std::make_pair(info->GetMin(), info->GetMax())
                               : std::make_pair(std::nan(""), std::nan(""));
    };
    EXPECT_EQ(range("v.transform.rx"), std::make_pair(-180.0, 180.0));
    // The skin gives just the lower bound, so the upper one keeps its default of 10.
    EXPECT_EQ(range("v.transform.tx"), std::make_pair(-100.0, 10.0));
    EXPECT_EQ(range("v.x_ratio"), std::make_pair(0.0, 1.0)) << "the ratios take no range attributes";
    EXPECT_FLOAT_EQ(static_cast<float>(Param("v.transform.rx")->GetValue()), 30.0f);
    // The lower bound itself is a valid value and must reach the viewer unchanged.
    Param("v.transform.rx")->SetValue(-180.0);
    ASSERT_EQ(probed.size(), 1U);
    EXPECT_FLOAT_EQ(probed[0]->GetRotationX(), -180.0f);
    EXPECT_STREQ(dictionary->GetConstString("v.vendor", false)->GetValue(), "") << "no context yet";
    EXPECT_EQ(Param("s.draw_style")->GetValue(), 0.0);
    EXPECT_EQ(range("s.draw_style"), std::make_pair(1.0, 2.0));
    // 1024 is the count when the skin gives none. The other curve asks for the largest signed
    // 32-bit value, which must come through the attribute unaltered.
    EXPECT_EQ(Param("c.positions_count")->GetValue(), 1024.0);
    EXPECT_EQ(Param("d.positions_count")->GetValue(), 2147483647.0);
    // NaN fails all ordered comparisons, so a simple range check can let it through. The
    // expectation below is false for NaN too, so it rules out both a stored NaN and a negative
    // count.
    Param("c.positions_count")->SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_GE(Param("c.positions_count")->GetValue(), 0.0);
}

// The six transform names exist here without EXPOSED_OBJECTS, because persistent_viewpoint alone
// publishes them.
TEST_F(View3DElementsTest, APersistentViewpointIsSavedAndRestoredWithTheSkinState)
{
    ASSERT_TRUE(Load3D("<VIEW_3D id=\"v\" persistent_viewpoint=\"true\"><PROBE/></VIEW_3D>"));
    for (const char* name : {"v.transform.tx", "v.transform.ty", "v.transform.tz", "v.transform.rx",
                             "v.transform.ry", "v.transform.rz"})
        EXPECT_NE(Param(name), nullptr) << name;
    ASSERT_EQ(probed.size(), 1U);
    // The viewpoint is changed on the viewer and not through its parameters, so StoreState has to
    // pick up changes made on the widget's side.
    probed[0]->SetRotationY(45.0f);
    probed[0]->SetTranslationZ(-5.0f);
    CModelState state;
    host.data.GetModel().StoreState(state, nullptr, false);
    // Moves the view away from the stored values; without this the last checks would pass even if
    // LoadState did nothing.
    probed[0]->ResetView();
    EXPECT_FLOAT_EQ(probed[0]->GetTranslationZ(), -2.0f) << "the default distance";
    host.data.GetModel().LoadState(state);
    EXPECT_FLOAT_EQ(probed[0]->GetRotationY(), 45.0f);
    EXPECT_FLOAT_EQ(probed[0]->GetTranslationZ(), -5.0f);

    ASSERT_TRUE(Load3D("<VIEW_3D id=\"v\"><PROBE/></VIEW_3D>"));
    EXPECT_EQ(Param("v.transform.rx"), nullptr) << "without persistence only referenced names exist";
}
} // namespace Orvik::AppEngine::Testing
