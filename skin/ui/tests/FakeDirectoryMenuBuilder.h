/*
 * Stands in for the menus and builders behind directory menus, so that tests can see what a skin
 * asked for without reading a real folder. The creator makes a builder for a target menu; the
 * builder stores what it is given and, on Rebuild, fills the target with made-up file names and
 * the custom items. The creator keeps plain pointers to the builders and their targets for
 * inspection. Builders write into a counter of the creator, so the creator has to outlive them.
 */
#pragma once

#include "skin/ui/IDirectoryMenuBuilder.h"
#include "skin/ui/IDirectoryMenuBuilderCreator.h"
#include "skin/ui/SkinAppServices.h"

#include "datamodel/objects/IConstAction.h"
#include "datamodel/objects/IConstActionInfo.h"
#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/core/CEventProvider.h"
#include "gui/controls/IMenu.h"

#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
// Records the labels of the items added to it and adds them again, as text
// items, to another menu.
class CRecordingMenu : public GUI::IMenu
{
public:
    // Being empty, it makes a recording menu that is added to another one appear there as just
    // ">".
    const char* GetName() const override { return ""; }
    int AddTextItem(const char* text, const char*) override { return Add(text); }
    int AddCommandItem(DataModel::Objects::IConstAction* action, bool owned, const char*) override
    {
        // The name is read before the action may be deleted below. Only the label is kept, so an
        // owned action can go at once, while one that is not owned stays with the caller.
        const int index = Add(action->GetInfo().GetName());
        if (owned)
            delete action;
        return index;
    }
    int AddSeparator() override { return Add("-"); }
    int AddSubMenu(GUI::IMenu* menu, bool owned) override
    {
        // A submenu named "Recent" is recorded as "Recent>". Its own items are not recorded, and
        // an owned submenu is deleted right after its name was taken.
        const int index = Add(std::string(menu->GetName()) + ">");
        if (owned)
            delete menu;
        return index;
    }
    // The flag makes no difference, because the menu holds labels and no actions or submenus that
    // could need deleting.
    void RemoveAllItems(bool) override { labels.clear(); }
    void DisconnectItems(bool) override {}
    int GetItemCount() const override { return static_cast<int>(labels.size()); }
    wl::BOOL SetItemChecked(int, bool) override { return 1; }
    wl::BOOL SetItemEnabled(int, bool) override { return 1; }
    Core::IEventProvider& GetItemSelectedEvent() override { return m_selected; }
    wl::HMENU GetNativeHandle() const override { return nullptr; }

    // Separators and submenus lose their kind here: they arrive in the other menu as the texts "-"
    // and "name>". The target must not be this same menu, as adding to the labels would disturb
    // the loop over them.
    void ReplayInto(GUI::IMenu& menu) const
    {
        for (const std::string& label : labels)
            menu.AddTextItem(label.c_str(), "");
    }

    std::vector<std::string> labels;

private:
    // Returns the zero-based position of the new label, so the first item of an empty menu gets 0.
    int Add(std::string label)
    {
        labels.push_back(std::move(label));
        return static_cast<int>(labels.size()) - 1;
    }

    Core::CEventProvider m_selected;
};

// A builder that lists a fixed number of files "f0", "f1", ... and records
// what the skin gave it.
class CFakeDirectoryMenuBuilder : public IDirectoryMenuBuilder
{
public:
    CFakeDirectoryMenuBuilder(GUI::IMenu& target, int files, int& disconnects)
        : m_target(target), m_files(files), m_disconnects(disconnects)
    {
    }

    void Configure(const Containers::IConstNamedAttributes& attributes) override
    {
        const char* directories = attributes.GetValue("directories");
        // The marker keeps a missing attribute apart from an empty one. An empty string here means
        // either an empty attribute or that Configure has not run.
        configured = directories != nullptr ? directories : "(null)";
    }
    void SetShowSubItemsBefore(bool value) override { before = value; }
    void SetFilePathString(DataModel::ICaptureString* string) override { filePath = string; }
    void SetFileNameString(DataModel::ICaptureString* string) override { fileName = string; }
    void SetRootIndexParam(DataModel::ICaptureParam* param) override { rootIndex = param; }
    void SetSelectedIndexParam(DataModel::ICaptureParam* param) override { selectedIndex = param; }
    void SetAllowedFolders(const System::CAllowedFolders&) override {}
    // Clears the whole target, including items that others put there, and fills it anew. With two
    // files and a custom item "x" the result is f0, f1, x, or x, f0, f1 when the custom items go
    // before. A changed flag or custom item shows only after the next call.
    void Rebuild() override
    {
        ++rebuilds;
        m_target.RemoveAllItems(false);
        if (before)
            custom.ReplayInto(m_target);
        for (int i = 0; i < m_files; ++i)
            m_target.AddTextItem(("f" + std::to_string(i)).c_str(), "");
        if (!before)
            custom.ReplayInto(m_target);
    }
    GUI::IMenu& GetCustomItems() override { return custom; }
    // Clears the borrowed strings and parameters so that a test can see they were let go. The
    // target and the custom items stay as they are.
    void Disconnect() override
    {
        ++m_disconnects;
        filePath = fileName = nullptr;
        rootIndex = selectedIndex = nullptr;
    }

    std::string configured;
    bool before = false;
    int rebuilds = 0;
    DataModel::ICaptureString* filePath = nullptr;
    DataModel::ICaptureString* fileName = nullptr;
    DataModel::ICaptureParam* rootIndex = nullptr;
    DataModel::ICaptureParam* selectedIndex = nullptr;
    CRecordingMenu custom;

private:
    GUI::IMenu& m_target;
    int m_files;
    int& m_disconnects;
};

class CFakeDirectoryMenuBuilderCreator : public IDirectoryMenuBuilderCreator
{
public:
    IDirectoryMenuBuilder* CreateBuilder(GUI::IMenu& target) override
    {
        // Copies the file count but passes the counter by reference: a later change of the count
        // affects new builders only, while all builders add to the one counter.
        auto* builder = new CFakeDirectoryMenuBuilder(target, files, disconnects);
        builders.push_back(builder);
        targets.push_back(&target);
        return builder;
    }

    int files = 2;
    // Of every builder made, counted past their deletion.
    int disconnects = 0;
    // Borrowed: each lives as long as its skin.
    std::vector<CFakeDirectoryMenuBuilder*> builders;
    // Runs parallel to the builders: the same index gives a builder and the menu it fills.
    std::vector<GUI::IMenu*> targets;
};
} // namespace Orvik::AppEngine::Testing
