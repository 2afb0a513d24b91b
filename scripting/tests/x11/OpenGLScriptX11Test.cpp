// Render scripts of GL objects drawn by llvmpipe under Xvfb through the
// script OpenGL API, read back pixel by pixel.
#include "foundation/core/ICommand.h"
#include "graphics/opengl/COpenGLWidget.h"
#include "graphics/opengl/tests/x11/X11ViewTest.h"
#include "scripting/binding/ScriptBinding.h"
#include "scripting/engine/CASEngine.h"
#include "scripting/tests/ScriptTestSupport.h"
#include "skin/ui/C3DGLScriptObject.h"

#include <GL/gl.h>

#include <array>
#include <memory>
#include <string>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::EBinding;

class CScriptCommand : public Core::ICommand
{
public:
    explicit CScriptCommand(IASScript* script) : m_script(script) {}
    void Execute() override
    {
        if (m_script != nullptr)
        {
            m_script->Run(nullptr);
        }
    }

private:
    std::unique_ptr<IASScript> m_script;
};

using CPixel = std::array<int, 3>;

constexpr CPixel kBlack{0, 0, 0};
constexpr CPixel kRed{255, 0, 0};
constexpr CPixel kWhite{255, 255, 255};

constexpr const char* kRedQuad =
    "glColor3f(1, 0, 0); glBegin(GL_QUADS); glVertex2f(-0.5, -0.5); "
    "glVertex2f(0.5, -0.5); glVertex2f(0.5, 0.5); glVertex2f(-0.5, 0.5); glEnd();";

// A 100 x 100 view with an engine that has "OpenGL"; Paint draws, as the view
// does, a GL object whose render script is the code, in a unit projection.
class OpenGLScriptX11 : public GUI::OpenGL::Testing::X11ViewTest,
                        public ::testing::WithParamInterface<EBinding>
{
protected:
    void SetUp() override
    {
        X11ViewTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        ForceGenericBindingForTests(GetParam() == EBinding::Generic);
        ASSERT_TRUE(engine.Init(&log, true, false));
        engine.SetMessageLog(&log);
        ASSERT_TRUE(engine.UseAPI("OpenGL"));
        ForceGenericBindingForTests(false);
        m_view.SetSize({100, 100});
        if (!CreateWithContext(m_view))
        {
            return;
        }
        ASSERT_TRUE(PumpUntil([&] { return m_view.GetGLVendor()[0] != '\0'; }));
    }

    void TearDown() override
    {
        engine.Reset();
        X11ViewTest::TearDown();
    }

    // The view's frame: cleared black, the object drawn, then the view's own
    // white square in the lower left corner with the pixel store and arrays
    // as the view left them. Answers the pixel at (x, y).
    CPixel Paint(const std::string& code, int x = 50, int y = 50)
    {
        CScriptCommand command(code.empty() ? nullptr
                                            : engine.CompileFunction(code.c_str(), nullptr, "render", 1));
        AppEngine::C3DGLScriptObject object(&command);
        EXPECT_TRUE(m_view.MakeCurrent());
        glViewport(0, 0, 100, 100);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        object.Draw();
        ViewDrawing();
        glFinish();
        std::array<GLubyte, 4> pixel{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        m_view.ReleaseCurrent();
        return {pixel[0], pixel[1], pixel[2]};
    }

    // What the view draws itself after its objects: state a script leaked
    // would show here.
    void ViewDrawing()
    {
        state.modelViewDepth = Integer(GL_MODELVIEW_STACK_DEPTH);
        state.projectionDepth = Integer(GL_PROJECTION_STACK_DEPTH);
        state.matrixMode = Integer(GL_MATRIX_MODE);
        state.unpackAlignment = Integer(GL_UNPACK_ALIGNMENT);
        state.vertexArray = glIsEnabled(GL_VERTEX_ARRAY);
        state.list = Integer(GL_LIST_INDEX);
        state.attributeDepth = Integer(GL_ATTRIB_STACK_DEPTH);
        glGetDoublev(GL_PROJECTION_MATRIX, state.projection.data());
        glColor3f(1, 1, 1);
        glBegin(GL_QUADS);
        glVertex2f(-1, -1);
        glVertex2f(-0.8f, -1);
        glVertex2f(-0.8f, -0.8f);
        glVertex2f(-1, -0.8f);
        glEnd();
    }

    std::string Evaluate(const char* code)
    {
        char* text = nullptr;
        if (!engine.EvaluateToString(code, text, nullptr))
        {
            return "<failed>";
        }
        std::string result = text;
        delete[] text;
        return result;
    }

    static int Integer(GLenum name)
    {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    struct SState
    {
        int modelViewDepth = 0;
        int projectionDepth = 0;
        int matrixMode = 0;
        int unpackAlignment = 0;
        bool vertexArray = false;
        int list = 0;
        int attributeDepth = 0;
        std::array<double, 16> projection{};
        bool operator==(const SState&) const = default;
    };

    Testing::CScriptLog log;
    CASEngine engine;
    GUI::OpenGL::COpenGLWidget m_view;
    SState state;
};

TEST_P(OpenGLScriptX11, ARenderScriptDrawsARedQuad)
{
    EXPECT_EQ(Paint(kRedQuad), kRed) << log.All();
    EXPECT_EQ(Paint(kRedQuad, 10, 50), kBlack);
    EXPECT_EQ(Paint(kRedQuad, 2, 2), kWhite) << "the view's own drawing";
}

TEST_P(OpenGLScriptX11, LightArraysAreCheckedAgainstWhatTheParameterNeeds)
{
    // A green light on a quad facing it (the default material reflects 0.8
    // of it); a refused array stops the script before the quad.
    const auto lit = [&](const char* elements)
    {
        const std::string array = *elements != '\0' ? std::string("array<GLfloat> a = {") + elements + "};"
                                                    : std::string("array<GLfloat> a;");
        return "glEnable(GL_LIGHTING); glEnable(GL_LIGHT0); array<GLfloat> black = {0, 0, 0, 1}; "
               "glLightfv(GL_LIGHT0, GL_AMBIENT, black); " +
               array + " glLightfv(GL_LIGHT0, GL_DIFFUSE, a); " + kRedQuad;
    };
    const struct
    {
        const char* elements;
        int green;
        bool raises;
    } cases[] = {
        {"0, 1, 0, 1", 214, false},
        {"0, 1, 0", 0, true},
        {"0", 0, true},
        {"", 0, true},
    };
    for (const auto& [elements, green, raises] : cases)
    {
        log.Clear();
        const CPixel pixel = Paint(lit(elements));
        EXPECT_NEAR(pixel[1], green, 4) << elements << "\n" << log.All();
        EXPECT_EQ(log.Count(Testing::kError, "Index out of bounds"), raises ? 1 : 0) << elements << "\n"
                                                                                     << log.All();
    }
}

TEST_P(OpenGLScriptX11, CallsOutsideARenderScriptDoNothing)
{
    ASSERT_TRUE(m_view.MakeCurrent());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // A canvas script or an action: the view's context is current, but no
    // render script runs.
    EXPECT_EQ(Evaluate("glClearColor(1, 1, 1, 1); glClear(GL_COLOR_BUFFER_BIT); return "
                       "formatUInt(glIsEnabled(GL_DITHER));"),
              "0");
    glFinish();
    std::array<GLubyte, 4> pixel{};
    glReadPixels(50, 50, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel[0], 0);
    m_view.ReleaseCurrent();
    // A script thread started by a render script.
    ASSERT_TRUE(engine.AddScriptSection("thread",
                                        "void clearWhite() { glClearColor(1, 1, 1, 1); "
                                        "glClear(GL_COLOR_BUFFER_BIT); }",
                                        nullptr, 0) &&
                engine.Build(nullptr))
        << log.All();
    EXPECT_EQ(Paint("Thread@ t = Thread::CreateThread(clearWhite); t.run(); t.wait();"), kBlack) << log.All();
}

TEST_P(OpenGLScriptX11, StateAScriptLeavesNeverReachesTheViewsDrawing)
{
    Paint("");
    const SState clean = state;
    const char* hostile[] = {
        "glEnableClientState(GL_VERTEX_ARRAY); glDrawArrays(GL_TRIANGLES, 0, 3); glArrayElement(0);",
        "glPixelStorei(GL_UNPACK_ALIGNMENT, 1); glPixelStoref(GL_PACK_ALIGNMENT, 8);",
        "glPushMatrix(); glPushMatrix(); glTranslatef(5, 5, 0);",
        "glPopMatrix(); glPopMatrix(); glLoadIdentity(); glScalef(0.1, 0.1, 0.1);",
        "glMatrixMode(GL_PROJECTION); glLoadIdentity(); glOrtho(0, 1, 0, 1, -1, 1); glPopMatrix();",
        "glPushAttrib(GL_ALL_ATTRIB_BITS); glPopAttrib(); glPopAttrib(); glPopClientAttrib(); glColor3f(0, "
        "0, 1);",
        "glNewList(glGenLists(1), GL_COMPILE); glBegin(GL_TRIANGLES);",
        "glRenderMode(GL_FEEDBACK); glDisable(GL_DITHER); glEnable(GL_CULL_FACE); "
        "glCullFace(GL_FRONT_AND_BACK);",
    };
    for (const char* code : hostile)
    {
        EXPECT_EQ(Paint(code, 2, 2), kWhite) << code << "\n" << log.All();
        EXPECT_TRUE(state == clean) << code;
    }
    // A view that left an array enabled without a pointer: the script's
    // draw calls run with every array disabled.
    ASSERT_TRUE(m_view.MakeCurrent());
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    m_view.ReleaseCurrent();
    EXPECT_EQ(Paint("glDrawArrays(GL_TRIANGLES, 0, 3000); glArrayElement(7);", 2, 2), kWhite);
    ASSERT_TRUE(m_view.MakeCurrent());
    glDisableClientState(GL_VERTEX_ARRAY);
    m_view.ReleaseCurrent();
}

INSTANTIATE_TEST_SUITE_P(Bindings, OpenGLScriptX11, ::testing::Values(EBinding::Native, EBinding::Generic),
                         Testing::BindingName);
} // namespace
} // namespace Orvik::AngelScriptEngine
