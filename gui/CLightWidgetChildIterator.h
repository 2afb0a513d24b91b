#pragma once

#include "foundation/containers/I2WaysIterator.h"
#include "foundation/core/TOwnership.h"
#include "gui/ILightWidget.h"

#include <memory>
#include <vector>

namespace Orvik::GUI
{
// Walks the children of a light widget in drawing order (first: bottom) or
// backwards. It starts done and reads the vector directly: the children must
// not change while it is used.
class CLightWidgetChildIterator : public virtual Containers::I2WaysIterator<ILightWidget>
{
public:
    using Children = std::vector<std::unique_ptr<Core::TOwnership<ILightWidget>>>;

    explicit CLightWidgetChildIterator(const Children& children)
        : m_children(children), m_position(children.size())
    {
    }

    bool IsDone() const override { return m_position >= m_children.size(); }
    void End() override { m_position = m_children.size(); }
    void Reset() override { m_position = 0; }
    void Next() override
    {
        if (m_position < m_children.size())
        {
            ++m_position;
        }
    }
    const ILightWidget* GetValue() const override { return m_children[m_position]->Get(); }
    ILightWidget* GetValue() override { return m_children[m_position]->Get(); }
    void GoToLast() override { m_position = m_children.empty() ? 0 : m_children.size() - 1; }
    void Previous() override { m_position = m_position == 0 ? m_children.size() : m_position - 1; }

private:
    const Children& m_children;
    std::size_t m_position;
};
} // namespace Orvik::GUI
