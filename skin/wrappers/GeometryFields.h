/*
 * Lets a single field of a size, point or vector be read or written through a plain function
 * pointer. Every function expects a valid record and checks nothing.
 */
#pragma once

#include "foundation/core/C2DPoint.h"
#include "foundation/core/C2DSize.h"
#include "foundation/core/C2DVector.h"

namespace Orvik::AppEngine
{
// Field accessors of the geometry records, for the sub-structure wrappers.
inline int GetSizeWidth(const Core::C2DSize* size)
{
    return size->width;
}
inline int GetSizeHeight(const Core::C2DSize* size)
{
    return size->height;
}
// Changes the width alone; the record's height stays as it was.
inline void SetSizeWidth(Core::C2DSize* size, int width)
{
    size->width = width;
}
inline void SetSizeHeight(Core::C2DSize* size, int height)
{
    size->height = height;
}
// Points have getters only, while sizes and vectors can also be written.
inline int GetPointX(const Core::C2DPoint* point)
{
    return point->x;
}
inline int GetPointY(const Core::C2DPoint* point)
{
    return point->y;
}
inline int GetVectorX(const Core::C2DVector* vector)
{
    return vector->x;
}
inline int GetVectorY(const Core::C2DVector* vector)
{
    return vector->y;
}
inline void SetVectorX(Core::C2DVector* vector, int x)
{
    vector->x = x;
}
inline void SetVectorY(Core::C2DVector* vector, int y)
{
    vector->y = y;
}
} // namespace Orvik::AppEngine
