/*
 * Checks the OpenGL functions and constants that scripts see, with native and with generic
 * binding. The fixture adds the API to a fresh engine. The tests then read constants both from
 * scripts and from the engine's property table, compile calls that must or must not exist, and run
 * calls with no render going on. The last test checks that arrays too short for their parameter
 * raise an exception in the script.
 */
#include "scripting/engine/api/OpenGLScriptConstants.h"
#include "scripting/tests/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::EBinding;

// An engine with "OpenGL" and no render scope: the functions answer 0.
class OpenGLScriptAPI : public Testing::CScriptTest
{
protected:
    void SetUp() override
    {
        CScriptTest::SetUp();
        // The generic binding is forced just while the API is registered and switched off again
        // afterwards.
        ForceGenericBindingForTests(GetParam() == EBinding::Generic);
        ASSERT_TRUE(engine.UseAPI("OpenGL"));
        ForceGenericBindingForTests(false);
    }

    // Compiles without running, so the calls need only be declared with fitting parameters.
    bool Compiles(const std::string& code)
    {
        const std::unique_ptr<IASScript> script(engine.CompileFunction(code.c_str(), nullptr, "gl", 1));
        return script != nullptr;
    }
};

TEST_P(OpenGLScriptAPI, ConstantsHaveTheirTypesAndValues)
{
    // Each row joins its numbers as text: 16384 | 256 gives "16640", and "329991" is 32999
    // followed by 1. Names that share a value are read side by side, and 4294967295 has all 32
    // bits set, so it comes out right only as an unsigned number.
    const struct
    {
        const char* code;
        const char* result;
    } cases[] = {
        {"uint t = GL_TRUE; uint f = GL_FALSE; return formatUInt(t) + formatUInt(f);", "10"},
        {"return formatUInt(GL_LOGIC_OP) + \" \" + formatUInt(GL_INDEX_LOGIC_OP);", "3057 3057"},
        {"return formatUInt(GL_TEXTURE_COMPONENTS) + \" \" + formatUInt(GL_TEXTURE_INTERNAL_FORMAT);",
         "4099 4099"},
        {"return formatUInt(GL_VERTEX_ARRAY) + \" \" + formatUInt(GL_VERTEX_ARRAY_EXT);", "32884 32884"},
        {"return formatUInt(GL_CLIENT_ALL_ATTRIB_BITS) + \" \" + formatUInt(GL_ALL_ATTRIB_BITS);",
         "4294967295 1048575"},
        {"GLbitfield b = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT; return formatUInt(b);", "16640"},
        {"return formatUInt(GL_COLOR_INDEX16_EXT) + formatUInt(GL_EXT_paletted_texture);", "329991"},
    };
    for (const auto& [code, result] : cases)
    {
        EXPECT_EQ(Evaluate(code), result) << code << "\n" << log.All();
    }
    asIScriptEngine& e = *engine.GetEngine();
    int bitfields = 0;
    // Goes through the whole constant table, so a row that was not registered, or was registered
    // with another type or value, is reported by its name.
    for (const SGLConstant& constant : GetOpenGLScriptConstants())
    {
        bitfields += constant.bitfield ? 1 : 0;
        const int index = e.GetGlobalPropertyIndexByName(constant.name);
        ASSERT_GE(index, 0) << constant.name;
        int typeId = 0;
        bool isConst = false;
        void* address = nullptr;
        // The address is that of the registered variable itself, so the comparison below reads
        // what a script would read.
        e.GetGlobalPropertyByIndex(asUINT(index), nullptr, nullptr, &typeId, &isConst, nullptr, &address);
        EXPECT_TRUE(isConst) << constant.name;
        EXPECT_EQ(typeId, asTYPEID_UINT32) << constant.name;
        EXPECT_EQ(*static_cast<const asUINT*>(address), constant.value) << constant.name;
    }
    // A fixed count: adding or removing a bitfield constant in the table means changing this
    // number too.
    EXPECT_EQ(bitfields, 22);
}

TEST_P(OpenGLScriptAPI, OnlyScalarAndArrayCallsAreDeclared)
{
    for (const char* code :
         {"glBegin(GL_QUADS); glVertex3f(0, 0, 0); glEnd();", "GLboolean b = glIsEnabled(GL_LIGHTING);",
          "GLuint l = glGenLists(1); GLenum e = glGetError(); GLint m = glRenderMode(GL_RENDER);",
          "array<GLfloat> a = {0, 0, 1, 0}; glLightfv(GL_LIGHT0, GL_POSITION, a);",
          "array<GLint> a = {1}; glMaterialiv(GL_FRONT, GL_SHININESS, a); glLightiv(GL_LIGHT0, "
          "GL_SPOT_CUTOFF, a);",
          "array<GLfloat> a = {1}; glMaterialfv(GL_FRONT, GL_SHININESS, a);"})
    {
        EXPECT_TRUE(Compiles(code)) << code << "\n" << log.All();
    }
    // Calls that fill an array, take pointers or return a string are left out of the API, so
    // naming them must fail the compile.
    for (const char* code : {"array<float> a(16); glGetFloatv(GL_MODELVIEW_MATRIX, a);", "glTexImage2D();",
                             "glVertex3fv();", "glGetString(GL_VENDOR);", "glVertexPointer();"})
    {
        EXPECT_FALSE(Compiles(code)) << code;
    }
    // The lookup goes by the whole declaration, so a changed return or parameter type fails here
    // even if the name is still registered.
    EXPECT_NE(engine.GetEngine()->GetGlobalFunctionByDecl("void glAccum (GLenum op, GLfloat value)"),
              nullptr);
    EXPECT_NE(engine.GetEngine()->GetGlobalFunctionByDecl("GLboolean glIsEnabled (GLenum cap)"), nullptr);
}

TEST_P(OpenGLScriptAPI, OutsideARenderScriptCallsDoNothingAndAnswerZero)
{
    // Four calls that answer 0 are joined to "0000"; glClear returns nothing and just has to leave
    // the run going.
    EXPECT_EQ(
        Evaluate(
            "glClear(GL_COLOR_BUFFER_BIT); return formatUInt(glIsEnabled(GL_DITHER)) + "
            "formatUInt(glGenLists(3)) + formatUInt(glGetError()) + formatInt(glRenderMode(GL_SELECT));"),
        "0000")
        << log.All();
}

TEST_P(OpenGLScriptAPI, ArraysShorterThanTheParameterNeedsRaise)
{
    // The length needed depends on the parameter name: 4 for GL_POSITION, 3 for GL_SPOT_DIRECTION
    // and 1 for GL_SPOT_CUTOFF, with a row of just enough or one too few around the limit.
    // GL_SHININESS is no light parameter, so glLightfv asks for no elements and even an empty
    // array passes.
    const struct
    {
        const char* code;
        bool raises;
    } cases[] = {
        {"array<GLfloat> a = {0, 0, 1, 0}; glLightfv(GL_LIGHT0, GL_POSITION, a);", false},
        {"array<GLfloat> a = {0, 0, 1}; glLightfv(GL_LIGHT0, GL_POSITION, a);", true},
        {"array<GLfloat> a = {0}; glLightfv(GL_LIGHT0, GL_DIFFUSE, a);", true},
        {"array<GLfloat> a; glLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, a);", true},
        {"array<GLfloat> a = {0, 0, -1}; glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, a);", false},
        {"array<GLint> a = {0, 0}; glLightiv(GL_LIGHT0, GL_SPOT_DIRECTION, a);", true},
        {"array<GLfloat> a; glLightfv(GL_LIGHT0, GL_SHININESS, a);", false},
        {"array<GLfloat> a = {1, 2}; glMaterialfv(GL_FRONT, GL_COLOR_INDEXES, a);", true},
        {"array<GLint> a = {1, 2, 3}; glMaterialiv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, a);", true},
        {"array<GLint> a = {1}; glMaterialiv(GL_FRONT, GL_SHININESS, a);", false},
    };
    for (const auto& [code, raises] : cases)
    {
        // Cleared for each row, so the count below holds the errors of this row alone.
        log.Clear();
        EXPECT_EQ(Run(code), !raises) << code << "\n" << log.All();
        EXPECT_EQ(log.Count(Testing::kError, "Index out of bounds"), raises ? 1 : 0) << code << "\n"
                                                                                     << log.All();
    }
}

INSTANTIATE_TEST_SUITE_P(Bindings, OpenGLScriptAPI, ::testing::Values(EBinding::Native, EBinding::Generic),
                         Testing::BindingName);
} // namespace
} // namespace Orvik::AngelScriptEngine
