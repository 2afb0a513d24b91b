#pragma once

#include "gui/IChildWidgetIterator.h"
#include "windowing/core/Types.h"

namespace Orvik::GUI
{
// Walks the child windows of a widget that carry a framework widget, or,
// with kCreateAdapters, every child window through its adapter. Reset and
// Next go from the bottom of the z-order up (painting), GoToTop and NextDown
// from the top down (hit-testing). A dead window ends the walk.
class CWidgetIterator : public IChildWidgetIterator
{
public:
    CWidgetIterator(IWidget& parent, int flags)
        : m_parent(parent), m_createAdapters((flags & kCreateAdapters) != 0)
    {
    }

    bool IsDone() const override { return m_current == nullptr; }
    void End() override { m_current = nullptr; }
    void Reset() override;
    void Next() override;
    const IWidget* GetValue() const override { return m_current; }
    IWidget* GetValue() override { return m_current; }
    virtual void GoToTop();
    virtual void NextDown();

private:
    IWidget* Search(wl::HWND start, wl::UINT direction) const;

    IWidget& m_parent;
    IWidget* m_current = nullptr;
    bool m_createAdapters;
};
} // namespace Orvik::GUI
