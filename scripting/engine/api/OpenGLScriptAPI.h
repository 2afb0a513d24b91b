#pragma once

#include "scripting/binding/AngelScript.h"

namespace Orvik::AngelScriptEngine
{
// OpenGL 1.1 for render scripts: the type names, the constants, the scalar
// entry points and four array variants. The functions act only inside a GL
// object's render script on the GUI thread with a context current; anywhere
// else they do nothing and answer 0.
int RegisterOpenGLScriptAPI(asIScriptEngine& engine);
} // namespace Orvik::AngelScriptEngine
