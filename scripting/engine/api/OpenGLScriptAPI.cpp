/*
 * Registers OpenGL type names, constants and functions with a script engine, putting checked
 * wrappers in place of the raw entry points. kChecked chooses a function's wrapper at compile time
 * from its address: GLCall by default, a specialisation where a plain forward would not do. The
 * wrappers that reach GL ask MayCallGL on each call, so registration itself needs no context. The
 * pop wrappers also compare the live stack depth with the one recorded for the render scope. The
 * type aliases have to be registered first, because the other declarations are written with them.
 */
#include "scripting/engine/api/OpenGLScriptAPI.h"

#include "scripting/binding/ScriptBinding.h"
#include "scripting/engine/api/OpenGLScriptConstants.h"
#include "scripting/threads/ASThread.h"
#include "skin/ui/GLRenderScope.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <scriptarray.h>

#include <algorithm>
#include <string>

namespace Orvik::AngelScriptEngine
{
namespace
{
// Inside a render script, on the GUI thread (never a script thread), with
// the view's context current.
bool MayCallGL()
{
    // GLX keeps the current context per thread, so the scope flag alone would not show that GL
    // calls have a target here.
    return AppEngine::InGLRenderScope() && ASThread::OfActiveContext() == nullptr &&
           glXGetCurrentContext() != nullptr;
}

// An entry point that acts only where MayCallGL admits, else answers 0.
template <auto F> struct GLCall;
// Deducing R and A from the pointer gives Call the same signature as the GL function, which is
// what the binding macro registers. The primary template stays undefined, so anything but a
// function pointer fails to compile.
template <class R, class... A, R (*F)(A...)> struct GLCall<F>
{
    // R() is also valid for void, so one expression serves both kinds of function. A refused
    // GLboolean query answers 0, which is GL_FALSE.
    static R Call(A... arguments) { return MayCallGL() ? F(arguments...) : R(); }
};

// No published call sets an array pointer: client arrays stay disabled.
void EnableClientState(GLenum /*cap*/) {}

// Draws with every client array disabled, whatever the view left enabled.
template <auto F> struct GLArraysOffCall;
// Matches void functions only, since the result of F is not kept across the pop.
template <class... A, void (*F)(A...)> struct GLArraysOffCall<F>
{
    static void Call(A... arguments)
    {
        if (!MayCallGL())
        {
            return;
        }
        // Saves the array enables so that the pop after the draw gives the view its arrays back.
        // With an array left enabled, a script's count of 1000 would make GL read 1000 elements
        // from memory the view sized for its own draw.
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        for (const GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_INDEX_ARRAY,
                                   GL_TEXTURE_COORD_ARRAY, GL_EDGE_FLAG_ARRAY})
        {
            glDisableClientState(array);
        }
        F(arguments...);
        glPopClientAttrib();
    }
};

GLint Integer(GLenum name)
{
    // glGetIntegerv leaves its output alone on an error, so a failed query reads as 0 and the pop
    // wrappers see nothing to pop.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Pops only what the script pushed itself: the scope's saved state and the
// view's matrices stay.
void PopMatrix()
{
    if (!MayCallGL())
    {
        return;
    }
    const AppEngine::SGLRenderScopeDepths& depths = AppEngine::GetGLRenderScopeDepths();
    const GLint mode = Integer(GL_MATRIX_MODE);
    // glPopMatrix acts on the stack of the current matrix mode, so floor and depth must be chosen
    // by that same mode. With a recorded model-view depth of 3 and one push by the script, the
    // first pop sees 4 > 3 and goes ahead; the next sees 3 > 3 and does nothing.
    const int floor =
        mode == GL_PROJECTION ? depths.projection : (mode == GL_TEXTURE ? depths.texture : depths.modelView);
    const GLenum depth = mode == GL_PROJECTION
                             ? GL_PROJECTION_STACK_DEPTH
                             : (mode == GL_TEXTURE ? GL_TEXTURE_STACK_DEPTH : GL_MODELVIEW_STACK_DEPTH);
    if (Integer(depth) > floor)
    {
        glPopMatrix();
    }
}

// The depth is queried only after MayCallGL holds, as the query is itself a GL call.
void PopAttrib()
{
    if (MayCallGL() && Integer(GL_ATTRIB_STACK_DEPTH) > AppEngine::GetGLRenderScopeDepths().attributes)
    {
        glPopAttrib();
    }
}

// The client attribute stack is separate from the server one. GLArraysOffCall pushes and pops it
// in pairs, so its draws leave this depth unchanged.
void PopClientAttrib()
{
    if (MayCallGL() &&
        Integer(GL_CLIENT_ATTRIB_STACK_DEPTH) > AppEngine::GetGLRenderScopeDepths().clientAttributes)
    {
        glPopClientAttrib();
    }
}

// The elements pname reads: 4, 3 or 1; 0 for a pname the call does not take.
asUINT LightElements(GLenum pname)
{
    switch (pname)
    {
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_POSITION:
        return 4;
    case GL_SPOT_DIRECTION:
        return 3;
    case GL_SPOT_EXPONENT:
    case GL_SPOT_CUTOFF:
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION:
        return 1;
    default:
        return 0;
    }
}

// GL_AMBIENT_AND_DIFFUSE takes a single colour of 4 that GL uses for both, not 8 values.
asUINT MaterialElements(GLenum pname)
{
    switch (pname)
    {
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_EMISSION:
    case GL_AMBIENT_AND_DIFFUSE:
        return 4;
    case GL_COLOR_INDEXES:
        return 3;
    case GL_SHININESS:
        return 1;
    default:
        return 0;
    }
}

// The array's elements when it holds what pname reads; a shorter array
// raises "Index out of bounds", an unknown pname calls nothing.
template <class T> const T* Elements(const CScriptArray& array, asUINT needed)
{
    // Must come before the size test: with needed at 0 an empty array would pass it (0 < 0 is
    // false) and reach At(0).
    if (needed == 0)
    {
        return nullptr;
    }
    // Three values for GL_POSITION raise the exception; five are accepted and the fifth is
    // ignored. This runs before MayCallGL, so a short array raises outside a render script too.
    if (array.GetSize() < needed)
    {
        if (asIScriptContext* context = asGetActiveContext())
        {
            context->SetException("Index out of bounds");
        }
        return nullptr;
    }
    // The cast is unchecked: T has to match the element type in the registered declaration, as
    // GLfloat does for array<GLfloat>.
    return MayCallGL() ? static_cast<const T*>(array.At(0)) : nullptr;
}

// A null from Elements covers an unknown pname, a short array and a refused call alike, so the
// array variants need no MayCallGL test of their own.
void Lightfv(GLenum light, GLenum pname, const CScriptArray& values)
{
    if (const auto* elements = Elements<GLfloat>(values, LightElements(pname)))
    {
        glLightfv(light, pname, elements);
    }
}

void Lightiv(GLenum light, GLenum pname, const CScriptArray& values)
{
    if (const auto* elements = Elements<GLint>(values, LightElements(pname)))
    {
        glLightiv(light, pname, elements);
    }
}

void Materialfv(GLenum face, GLenum pname, const CScriptArray& values)
{
    if (const auto* elements = Elements<GLfloat>(values, MaterialElements(pname)))
    {
        glMaterialfv(face, pname, elements);
    }
}

void Materialiv(GLenum face, GLenum pname, const CScriptArray& values)
{
    if (const auto* elements = Elements<GLint>(values, MaterialElements(pname)))
    {
        glMaterialiv(face, pname, elements);
    }
}

// The checked entry point of each function, with the few that get their own
// rules instead.
template <auto F> constexpr auto kChecked = &GLCall<F>::Call;
// The specialisations must stand before the first use of kChecked for these functions, or the
// general wrapper would already be instantiated. Disabling shares the empty function because the
// signatures match.
template <> constexpr auto kChecked<&::glEnableClientState> = &EnableClientState;
template <> constexpr auto kChecked<&::glDisableClientState> = &EnableClientState;
template <> constexpr auto kChecked<&::glDrawArrays> = &GLArraysOffCall<&::glDrawArrays>::Call;
template <> constexpr auto kChecked<&::glArrayElement> = &GLArraysOffCall<&::glArrayElement>::Call;
template <> constexpr auto kChecked<&::glPopMatrix> = &PopMatrix;
template <> constexpr auto kChecked<&::glPopAttrib> = &PopAttrib;
template <> constexpr auto kChecked<&::glPopClientAttrib> = &PopClientAttrib;

#define ORVIK_GL_FUNCTION(f) ORVIK_SCRIPT_FUNCTION(kChecked<&::f>)

int RegisterTypes(asIScriptEngine& engine)
{
    int result = 0;
    for (const auto& [alias, type] :
         {std::pair{"GLenum", "uint"}, std::pair{"GLboolean", "uint8"}, std::pair{"GLbitfield", "uint"},
          std::pair{"GLbyte", "int8"}, std::pair{"GLshort", "int16"}, std::pair{"GLint", "int"},
          std::pair{"GLsizei", "int"}, std::pair{"GLubyte", "uint8"}, std::pair{"GLushort", "uint16"},
          std::pair{"GLuint", "uint"}, std::pair{"GLfloat", "float"}, std::pair{"GLclampf", "float"},
          std::pair{"GLdouble", "double"}, std::pair{"GLclampd", "double"}})
    {
        // AngelScript reports errors as negative codes, so the minimum keeps the lowest one while
        // the remaining names are still registered.
        result = std::min(result, engine.RegisterTypedef(alias, type));
    }
    return result;
}

int RegisterConstants(asIScriptEngine& engine)
{
    int result = 0;
    for (const SGLConstant& constant : GetOpenGLScriptConstants())
    {
        const std::string declaration =
            std::string(constant.bitfield ? "const GLbitfield " : "const GLenum ") + constant.name;
        // The engine keeps the address, not a copy, so the constant table must outlive it. The
        // const in the declaration stops scripts from writing through the cast pointer.
        result = std::min(
            result, engine.RegisterGlobalProperty(declaration.c_str(), const_cast<asUINT*>(&constant.value)));
    }
    return result;
}

int RegisterFunctions(asIScriptEngine& engine)
{
    // The four array variants are listed by hand because their script signature takes an array
    // where GL takes a bare pointer.
    return std::min(RegisterGlobalFunctions(engine,
                                            {
#include "scripting/engine/api/OpenGLScriptFunctions.inc"
                                            }),
                    RegisterGlobalFunctions(
                        engine, {
                                    {"void glLightfv(GLenum light, GLenum pname, const array<GLfloat>& ) ",
                                     ORVIK_SCRIPT_FUNCTION(Lightfv)},
                                    {"void glLightiv(GLenum light, GLenum pname, const array<GLint>& ) ",
                                     ORVIK_SCRIPT_FUNCTION(Lightiv)},
                                    {"void glMaterialfv(GLenum face, GLenum pname, const array<GLfloat>& ) ",
                                     ORVIK_SCRIPT_FUNCTION(Materialfv)},
                                    {"void glMaterialiv(GLenum face, GLenum pname, const array<GLint>& ) ",
                                     ORVIK_SCRIPT_FUNCTION(Materialiv)},
                                }));
}
} // namespace

int RegisterOpenGLScriptAPI(asIScriptEngine& engine)
{
    // A braced list is evaluated from left to right, which puts the typedefs before the
    // declarations that use them. The final 0 turns a positive id into plain success.
    return std::min({RegisterTypes(engine), RegisterConstants(engine), RegisterFunctions(engine), 0});
}
} // namespace Orvik::AngelScriptEngine
