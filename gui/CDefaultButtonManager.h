#pragma once

#include "foundation/core/ICommand.h"

#include <vector>

namespace Orvik::GUI
{
class IButton;

// Decides which push button of a window is the default one: the button that
// Enter presses and that shows the default look. A registered button becomes
// the default whenever its focus changes, so the default follows the focus
// among the registered buttons. Registered buttons must outlive their
// registration or be removed with RemoveAllButtons first.
class CDefaultButtonManager
{
public:
    CDefaultButtonManager() = default;
    CDefaultButtonManager(const CDefaultButtonManager&) = delete;
    CDefaultButtonManager& operator=(const CDefaultButtonManager&) = delete;
    virtual ~CDefaultButtonManager();

    void AddButton(IButton* button);
    // Registers an unknown button; moves the default look to the button. Null
    // forgets the default without removing the look from the previous one.
    void SetDefaultButton(IButton* button);
    IButton* GetDefaultButton() const { return m_defaultButton; }
    // Disconnects from every button; the default button pointer stays.
    void RemoveAllButtons();

private:
    class CButtonFocusCommand : public Core::ICommand
    {
    public:
        CButtonFocusCommand(CDefaultButtonManager& manager, IButton& button)
            : m_manager(manager), m_button(button)
        {
        }
        void Execute() override;

    private:
        CDefaultButtonManager& m_manager;
        IButton& m_button;
    };

    struct Entry
    {
        IButton* button;
        Core::ICommand* listener;
    };

    IButton* m_defaultButton = nullptr;
    std::vector<Entry> m_buttons;
};
} // namespace Orvik::GUI
