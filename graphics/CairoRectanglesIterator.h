#pragma once

#include "foundation/containers/IConstIterator.h"
#include "foundation/core/Rectangle.h"

#include <cairo.h>

namespace Orvik::Graphics
{
// Iterates over a cairo rectangle list it owns. A new iterator stands at
// the end; callers start with Reset. The value of an iterator at its end is
// an empty rectangle.
class CairoRectanglesIterator : public Containers::IConstIterator<Geometry::Rectangle<double>>
{
public:
    explicit CairoRectanglesIterator(cairo_rectangle_list_t* list) : m_list(list) {}
    ~CairoRectanglesIterator() override { cairo_rectangle_list_destroy(m_list); }
    CairoRectanglesIterator(const CairoRectanglesIterator&) = delete;
    CairoRectanglesIterator& operator=(const CairoRectanglesIterator&) = delete;

    bool IsDone() const override
    {
        return m_list == nullptr || m_index < 0 || m_index >= m_list->num_rectangles;
    }
    void End() override { m_index = -1; }
    void Reset() override { m_index = 0; }
    void Next() override
    {
        if (m_index >= 0)
        {
            ++m_index;
        }
    }
    const Geometry::Rectangle<double>* GetValue() const override
    {
        if (IsDone())
        {
            m_current = {};
        }
        else
        {
            const cairo_rectangle_t& r = m_list->rectangles[m_index];
            m_current = {r.x, r.y, r.width, r.height};
        }
        return &m_current;
    }

private:
    cairo_rectangle_list_t* m_list;
    int m_index = -1;
    mutable Geometry::Rectangle<double> m_current;
};
} // namespace Orvik::Graphics
