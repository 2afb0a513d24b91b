#pragma once

#include "graphics/opengl/C3DObjectBase.h"

namespace Orvik::GUI::OpenGL
{
// An object that only groups its children: the root of every viewer's tree.
class C3DCompositeObject : public C3DObjectBase
{
protected:
    void DrawObject() override {}
};
} // namespace Orvik::GUI::OpenGL
