#pragma once

#include "foundation/core/ICommand.h"
#include "gui/CWidget.h"
#include "gui/IButton.h"

#include <functional>
#include <vector>

namespace Orvik::GUI::Testing
{
// A framework child window that records its default looks and clicks.
class CTestButton : public CWidget, public virtual IButton
{
public:
    bool CreateInWidget(IWidget* parent) override
    {
        if (!Create(parent, false, false, 0))
        {
            return false;
        }
        SetTabStop(true);
        return true;
    }
    void SetDefault(bool isDefault) override { looks.push_back(isDefault); }
    void Click() override
    {
        ++clicks;
        if (onClick)
        {
            onClick();
        }
    }

    std::vector<bool> looks;
    int clicks = 0;
    std::function<void()> onClick;
};

// A framework child window without a look of its own.
class CTestContent : public CWidget
{
public:
    bool CreateInWidget(IWidget* parent) override { return Create(parent, false, false, 0); }
};

// Runs a function when executed.
class CFunctionCommand : public Core::ICommand
{
public:
    explicit CFunctionCommand(std::function<void()> function) : m_function(std::move(function)) {}
    void Execute() override { m_function(); }

private:
    std::function<void()> m_function;
};
} // namespace Orvik::GUI::Testing
