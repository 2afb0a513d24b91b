#pragma once

#include "gui/controls/IMenu.h"

#include "foundation/core/CEventProvider.h"

#include <string>
#include <vector>

namespace Orvik::AppEngine
{
// A menu that records the items added to it instead of showing them, and
// replays them into a real menu: the skin's own items of a file menu, put
// before or after the folder contents at each rebuild. Once replayed, a
// change of an item's check mark or state reaches the real menu too.
class CFakeMenu : public virtual GUI::IMenu
{
public:
    CFakeMenu() = default;
    CFakeMenu(const CFakeMenu&) = delete;
    CFakeMenu& operator=(const CFakeMenu&) = delete;
    ~CFakeMenu() override;

    const char* GetName() const override { return ""; }
    int AddTextItem(const char* text, const char* shortcut) override;
    int AddCommandItem(DataModel::Objects::IConstAction* action, bool owned, const char* shortcut) override;
    int AddSeparator() override;
    int AddSubMenu(IMenu* menu, bool owned) override;
    void RemoveAllItems(bool recursive) override;
    void DisconnectItems(bool recursive) override;
    int GetItemCount() const override { return static_cast<int>(m_items.size()); }
    wl::BOOL SetItemChecked(int index, bool checked) override;
    wl::BOOL SetItemEnabled(int index, bool enabled) override;
    Core::IEventProvider& GetItemSelectedEvent() override { return m_selected; }
    wl::HMENU GetNativeHandle() const override { return nullptr; }

    // Adds every item to the menu, not owned there, with its check mark and
    // state, and remembers where each went.
    void ReplayInto(GUI::IMenu& menu);
    // Forgets where the items were replayed (the real menu was emptied).
    void ForgetReplay();

private:
    enum class EKind
    {
        SubMenu,
        Separator,
        Item,
    };
    struct CItem
    {
        EKind kind = EKind::Item;
        bool checked = false;
        bool enabled = true;
        GUI::IMenu* subMenu = nullptr;
        DataModel::Objects::IConstAction* action = nullptr;
        bool owned = false;
        std::string text;
        std::string shortcut;
        GUI::IMenu* target = nullptr;
        int targetIndex = -1;
    };

    int Append(CItem item);
    static CItem Of(EKind kind);
    static void Release(CItem& item);

    std::vector<CItem> m_items;
    Core::CEventProvider m_selected;
};
} // namespace Orvik::AppEngine
