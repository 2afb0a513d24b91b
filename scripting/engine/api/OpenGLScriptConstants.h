#pragma once

#include "scripting/binding/AngelScript.h"

#include <span>

namespace Orvik::AngelScriptEngine
{
// One published OpenGL token: a GLbitfield for the single-bit masks, a
// GLenum for every other.
struct SGLConstant
{
    const char* name;
    asUINT value;
    bool bitfield;
};

// The OpenGL 1.1 tokens, the vertex-array, BGRA and palette extension tokens
// and the two OpenGL 1.0 aliases, in registration order.
std::span<const SGLConstant> GetOpenGLScriptConstants();
} // namespace Orvik::AngelScriptEngine
