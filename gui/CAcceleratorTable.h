#pragma once

#include "windowing/controls/AcceleratorTable.h"

#include <vector>

namespace Orvik::Core
{
class ICommand;
}

namespace Orvik::GUI
{
// The window accelerator table: Ctrl (and Shift for an upper-case letter)
// plus a character's key runs a command. Each entry keeps the identifier it
// was given (16200 + the number of entries added before it) for its whole
// life: removing an entry leaves its slot empty, so later identifiers never
// drift. Used on the GUI thread only; the commands are not owned.
class CAcceleratorTable
{
public:
    static constexpr int kFirstIdentifier = 16200;

    CAcceleratorTable() = default;
    CAcceleratorTable(const CAcceleratorTable&) = delete;
    CAcceleratorTable& operator=(const CAcceleratorTable&) = delete;
    ~CAcceleratorTable();

    // Answers the command identifier.
    int AddAccelerator(char character, Core::ICommand* command);
    // By identifier; unknown or removed identifiers are ignored.
    void RemoveAccelerator(int identifier);
    // Runs the command of the identifier; false when there is none.
    bool ExecuteAccelerator(int identifier);
    // The native table of the live entries; null when there is none.
    wl::HACCEL GetNativeTable() const { return m_table; }

private:
    void Rebuild();

    wl::HACCEL m_table = nullptr;
    std::vector<wl::ACCEL> m_records;
    // Parallel to the records; null in the slot of a removed entry.
    std::vector<Core::ICommand*> m_commands;
};

// The table the top-level window procedure and menus use; none unless one is
// installed. The caller keeps an installed table alive while it is set.
CAcceleratorTable* GetWindowAcceleratorTable();
void SetWindowAcceleratorTable(CAcceleratorTable* table);
} // namespace Orvik::GUI
