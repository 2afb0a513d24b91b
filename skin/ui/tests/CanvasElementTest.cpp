/*
 * Checks how a canvas element runs its render script: which surface is current during the run,
 * what scale and colour the script sees, and what is put back afterwards. A fake engine hands out
 * commands that record each run instead of executing script code. The tests draw the canvases
 * directly on cairo images in memory and then read the records. Where a script is to run,
 * UseEngine comes before LoadCanvas, and engines.last stays null until an engine has been created.
 */
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "skin/ui/CScriptCanvasGraphics.h"
#include "skin/ui/CurrentDrawSurface.h"

#include "graphics/CairoDrawSurface.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/tests/CFakeAppScriptEngine.h"

#include <cairo.h>

#include "foundation/core/TIArgCommand.h"

#include <functional>

namespace Orvik::AppEngine::Testing
{
namespace
{
// What a render script saw of its surface at one run.
struct CRun
{
    std::string code;
    // Kept to compare addresses with the surface a test drew on.
    Graphics::IDrawSurface* current = nullptr;
    // The horizontal scale of the cairo matrix, left at 0 when the surface is not a cairo one.
    double scale = 0.0;
    // Starts outside the range 0 to 1, so that a run which read no colour cannot pass for black.
    double red = -1.0;
};

// An engine whose commands record each run and may call back into the test
// while they run.
class CCanvasEngine : public CFakeAppScriptEngine
{
public:
    struct CRecordingCommand : public Core::ICommand
    {
        // Holds the engine by reference, so the engine must outlive its commands.
        CRecordingCommand(CCanvasEngine& engine, std::string code) : engine(engine), code(std::move(code)) {}
        void Execute() override
        {
            CRun run{code, GetCurrentDrawSurface()};
            if (auto* cairo = dynamic_cast<Graphics::CairoDrawSurface*>(run.current))
            {
                cairo_matrix_t matrix;
                cairo_get_matrix(cairo->GetCairo(), &matrix);
                run.scale = matrix.xx;
                double g = 0.0, b = 0.0, a = 0.0;
                // Cairo fills in the components only for a solid colour source. With any other
                // pattern red stays at -1.
                cairo_pattern_get_rgba(cairo_get_source(cairo->GetCairo()), &run.red, &g, &b, &a);
            }
            // Recorded before the callback, so an outer run stands ahead of the runs nested in it.
            engine.runs.push_back(run);
            if (engine.during)
                engine.during(code);
            // The callback may have drawn another canvas, after which this run's surface has to be
            // current again.
            EXPECT_EQ(GetCurrentDrawSurface(), run.current) << code;
        }
        CCanvasEngine& engine;
        std::string code;
    };

    Core::ICommand* CreateScriptCommand(const char* code, const char* ownerId, const char*, int) override
    {
        // Owner "c" and code "one()" are listed as "c:one()", and a null owner as ":one()". The
        // code itself must not be null.
        commands.emplace_back(std::string(ownerId != nullptr ? ownerId : "") + ":" + code);
        return new CRecordingCommand(*this, code);
    }

    std::vector<CRun> runs;
    // Called with the script's code in the middle of a run, while its surface is still current.
    // When empty, it is skipped.
    std::function<void(const std::string&)> during;
};

class CCanvasEngineFactory : public IAppScriptEngineFactory
{
public:
    IAppScriptEngine* CreateScriptEngine(const CScriptEngineOptions&) override
    {
        // The caller receives the engine. The pointer kept here is borrowed, for the tests to look
        // at, and a later creation replaces it.
        last = new CCanvasEngine();
        return last;
    }
    CCanvasEngine* last = nullptr;
};

// A 64 × 64 cairo image surface.
class CImageSurface
{
public:
    CImageSurface()
        : m_image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64)), m_cairo(cairo_create(m_image)),
          surface(m_cairo)
    {
    }
    ~CImageSurface()
    {
        // The cairo context holds its own reference to the image, so both have to be released.
        cairo_destroy(m_cairo);
        cairo_surface_destroy(m_image);
    }

private:
    cairo_surface_t* m_image;
    cairo_t* m_cairo;

public:
    // Declared after m_cairo because members are initialised in order of declaration and this one
    // is built from it.
    Graphics::CairoDrawSurface surface;
};
} // namespace

class CanvasElementTest : public SkinUIFactoryTest
{
protected:
    bool LoadCanvas(const std::string& elements)
    {
        host.data.Clear();
        log.entries.clear();
        return Load("<SKIN>" + elements + "</SKIN>");
    }
    // The drawers of the canvases in the root, in document order.
    std::vector<CScriptCanvasGraphics*> Canvases()
    {
        std::vector<CScriptCanvasGraphics*> found;
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            host.root.CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            // A canvas is told by its graphics object, not by the class of its widget. Other
            // children are passed over.
            if (auto* canvas = dynamic_cast<CScriptCanvasGraphics*>(&children->GetValue()->GetGraphics()))
                found.push_back(canvas);
        }
        return found;
    }
    // Keeps errors only, so comparing the whole list checks their exact number while warnings do
    // not disturb it.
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
    // Left to each test rather than done in a SetUp, because one test needs the factory without an
    // engine.
    void UseEngine() { factory->GetElementsHandler().GetModelFactory().SetScriptEngineFactory(&engines); }

    CCanvasEngineFactory engines;
};

TEST_F(CanvasElementTest, WithoutAnEngineTheCanvasIsSkippedWithOneError)
{
    // A missing engine costs only the canvas: the load succeeds, unlike with an empty script.
    EXPECT_TRUE(LoadCanvas("<CANVAS render_script=\"draw()\" width=\"20\" height=\"20\"/>"));
    EXPECT_TRUE(Canvases().empty());
    EXPECT_EQ(Errors(), std::vector<std::string>{"No script engine available, cannot use script canvas."});
}

TEST_F(CanvasElementTest, AnEmptyRenderScriptFailsTheElement)
{
    UseEngine();
    for (const char* element : {"<CANVAS width=\"20\"/>", "<CANVAS render_script=\"\"/>"})
    {
        EXPECT_FALSE(LoadCanvas(element)) << element;
        EXPECT_TRUE(Canvases().empty()) << element;
        // The count is 1 in the second round too, as LoadCanvas clears the log each time.
        EXPECT_EQ(Count("render_script attribute is empty"), 1) << element;
    }
}

TEST_F(CanvasElementTest, TheScriptRunsOnTheCurrentSurfaceScaledAndColouredWhichIsRestoredAfter)
{
    UseEngine();
    ASSERT_TRUE(LoadCanvas("<CANVAS id=\"c\" render_script=\"one()\" scaling=\"2\" text_color=\"#800000\" "
                           "transparent=\"0\"/>"));
    ASSERT_EQ(Canvases().size(), 1U);
    CScriptCanvasGraphics& canvas = *Canvases()[0];
    EXPECT_FALSE(canvas.IsTransparent());
    CImageSurface image;
    // Starts from a known null, so that the check after Draw shows the canvas putting back what it
    // found. The earlier surface is restored below.
    Graphics::IDrawSurface* const outer = SetCurrentDrawSurface(nullptr);
    canvas.Draw(image.surface);
    EXPECT_EQ(GetCurrentDrawSurface(), nullptr);
    SetCurrentDrawSurface(outer);
    ASSERT_EQ(engines.last->runs.size(), 1U);
    const CRun& run = engines.last->runs[0];
    EXPECT_EQ(run.code, "one()");
    EXPECT_EQ(engines.last->apis, std::vector<std::string>{"Ov::Graphics"});
    EXPECT_EQ(run.current, &image.surface);
    EXPECT_DOUBLE_EQ(run.scale, 2.0);
    // The red part of #800000 is hexadecimal 80, which is 128 of 255, or about 0.502.
    EXPECT_NEAR(run.red, 128.0 / 255.0, 1e-9);
    // The surface's own state is back after the run.
    cairo_matrix_t matrix;
    cairo_get_matrix(image.surface.GetCairo(), &matrix);
    EXPECT_DOUBLE_EQ(matrix.xx, 1.0);
}

TEST_F(CanvasElementTest, ACanvasPaintedInsideAnothersRunPutsTheOuterSurfaceBack)
{
    UseEngine();
    ASSERT_TRUE(LoadCanvas("<CANVAS render_script=\"outer()\"/><CANVAS render_script=\"inner()\"/>"));
    ASSERT_EQ(Canvases().size(), 2U);
    CImageSurface outerImage, innerImage;
    CScriptCanvasGraphics* inner = Canvases()[1];
    Graphics::IDrawSurface* afterInner = nullptr;
    // The inner run calls this function too. Its code is not "outer()", so it returns at once and
    // the nesting stops at two.
    engines.last->during = [&](const std::string& code)
    {
        if (code != "outer()")
            return;
        inner->Draw(innerImage.surface);
        afterInner = GetCurrentDrawSurface();
    };
    Canvases()[0]->Draw(outerImage.surface);
    ASSERT_EQ(engines.last->runs.size(), 2U);
    EXPECT_EQ(engines.last->runs[1].current, &innerImage.surface);
    // Read inside the outer run just after the inner Draw, so it shows the outer surface back
    // before the outer script ends.
    EXPECT_EQ(afterInner, &outerImage.surface);
    EXPECT_EQ(GetCurrentDrawSurface(), nullptr);
}

TEST_F(CanvasElementTest, InvalidateAndTextColourArePublishedAndADisconnectedCanvasDrawsNothing)
{
    UseEngine();
    ASSERT_TRUE(LoadCanvas("<EXPOSED_OBJECTS object_ids=\"c.Invalidate;c.text_color.r\"/>"
                           "<CANVAS id=\"c\" render_script=\"draw()\"/>"));
    ASSERT_EQ(Canvases().size(), 1U);
    CScriptCanvasGraphics& canvas = *Canvases()[0];
    int redraws = 0;
    struct CCount : Core::TIArgCommand<const Core::C2DRectangle&>
    {
        explicit CCount(int& count) : count(count) {}
        void Execute(const Core::C2DRectangle&) override { ++count; }
        int& count;
    } counter(redraws);
    // The counter is a local object, so it has to be removed from the event before the test ends.
    canvas.GetRedrawRequestEvent().Connect(&counter);
    const auto* dictionary = host.data.GetModel().GetObjectsDictionary();
    DataModel::Objects::IConstAction* invalidate = dictionary->GetAction("c.Invalidate", false);
    ASSERT_NE(invalidate, nullptr);
    EXPECT_STREQ(invalidate->GetInfo().GetName(), "Invalidate");
    invalidate->Execute();
    EXPECT_EQ(redraws, 1);
    DataModel::ICaptureParam* red = dictionary->GetParam("c.text_color.r", false);
    ASSERT_NE(red, nullptr);
    red->SetValue(1.0);
    // The parameter runs from 0 to 1 and the colour is stored in bytes, so 1.0 becomes 255.
    EXPECT_EQ(canvas.GetTextColor().red, 255);
    // One redraw came from Invalidate and the second from the colour change alone.
    EXPECT_EQ(redraws, 2);
    canvas.GetRedrawRequestEvent().RemoveAllOf(&counter);

    host.data.Disconnect();
    CImageSurface image;
    canvas.Draw(image.surface);
    // No run in the whole test: the redraw requests above only raised the event, and the Draw
    // after Disconnect skipped the script.
    EXPECT_TRUE(engines.last->runs.empty());
}
} // namespace Orvik::AppEngine::Testing
