#pragma once

#include "foundation/containers/I2WaysIterator.h"
#include "gui/CLightWidgetChildren.h"

#include <memory>

namespace Orvik::GUI
{
// Walks the children the light widget had when the iterator was made, in
// drawing order (first: bottom) or backwards, skipping the ones removed while
// it is used. It starts done.
class CLightWidgetChildIterator : public virtual Containers::I2WaysIterator<ILightWidget>
{
public:
    explicit CLightWidgetChildIterator(std::shared_ptr<CLightWidgetChildren> children)
        : m_walk(std::move(children)), m_entries(m_walk.Children().GetEntries()), m_position(m_entries.end())
    {
    }

    bool IsDone() const override { return m_position == m_entries.end(); }
    void End() override { m_position = m_entries.end(); }
    void Reset() override
    {
        m_position = m_entries.begin();
        SkipForward();
    }
    void Next() override
    {
        if (m_position != m_entries.end())
        {
            ++m_position;
            SkipForward();
        }
    }
    const ILightWidget* GetValue() const override { return m_position->child->Get(); }
    ILightWidget* GetValue() override { return m_position->child->Get(); }
    void GoToLast() override
    {
        m_position = m_entries.end();
        StepBack();
    }
    void Previous() override { StepBack(); }

private:
    using Position = CLightWidgetChildren::Entries::const_iterator;

    void SkipForward()
    {
        while (m_position != m_entries.end() && !m_walk.Visits(*m_position))
        {
            ++m_position;
        }
    }
    // To the previous child: from done to the last one, from the first one
    // to done.
    void StepBack()
    {
        while (m_position != m_entries.begin())
        {
            --m_position;
            if (m_walk.Visits(*m_position))
            {
                return;
            }
        }
        m_position = m_entries.end();
    }

    const CLightWidgetChildren::CWalk m_walk;
    const CLightWidgetChildren::Entries& m_entries;
    Position m_position;
};
} // namespace Orvik::GUI
