/*
 * Turns characters into Ctrl key records, keeps each beside its command, and builds a native table
 * from the entries that still have one. Adding or removing an entry rebuilds that table at once,
 * and running one subtracts kFirstIdentifier from the identifier to find its slot. A single
 * process-wide pointer names the installed table.
 */
#include "gui/CAcceleratorTable.h"

#include "foundation/core/ICommand.h"
#include "windowing/core/Keymap.h"

#include <atomic>
#include <cctype>

namespace Orvik::GUI
{
namespace
{
std::atomic<CAcceleratorTable*>& InstalledTable()
{
    static std::atomic<CAcceleratorTable*> table{nullptr};
    return table;
}
} // namespace

CAcceleratorTable* GetWindowAcceleratorTable()
{
    return InstalledTable().load();
}

void SetWindowAcceleratorTable(CAcceleratorTable* table)
{
    InstalledTable().store(table);
}

CAcceleratorTable::~CAcceleratorTable()
{
    // The table may still be installed.
    CAcceleratorTable* self = this;
    // Clears the pointer only if it still names this table, so another table installed since then
    // stays in place.
    InstalledTable().compare_exchange_strong(self, nullptr);
    if (m_table != nullptr)
    {
        wl::DestroyAcceleratorTable(m_table);
    }
}

int CAcceleratorTable::AddAccelerator(char character, Core::ICommand* command)
{
    const auto code = static_cast<unsigned char>(character);
    const auto lower = static_cast<char>(std::tolower(code));
    // The low byte is the key and the high byte the shift state, which is dropped. A character
    // without a key in the layout gives -1, so the low byte is 0xFF and the character code itself
    // becomes the key.
    const auto scan = static_cast<unsigned short>(wl::VkKeyScanA(lower));
    const auto keyByte = static_cast<unsigned char>(scan & 0xFF);
    wl::ACCEL record;
    record.key = keyByte == 0xFF ? static_cast<unsigned char>(lower) : keyByte;
    // 's' gives Ctrl+S and 'S' gives Ctrl+Shift+S, both with the key found for 's'.
    record.fVirt =
        std::isupper(code) != 0 ? wl::FVIRTKEY | wl::FCONTROL | wl::FSHIFT : wl::FVIRTKEY | wl::FCONTROL;
    // Taken before the push, so it matches the new slot: the third entry gets 16202.
    const int identifier = kFirstIdentifier + static_cast<int>(m_records.size());
    record.cmd = static_cast<wl::WORD>(identifier);
    m_records.push_back(record);
    m_commands.push_back(command);
    Rebuild();
    return identifier;
}

void CAcceleratorTable::RemoveAccelerator(int identifier)
{
    const int index = identifier - kFirstIdentifier;
    if (index < 0 || index >= static_cast<int>(m_commands.size()) || m_commands[index] == nullptr)
    {
        return;
    }
    m_commands[index] = nullptr;
    Rebuild();
}

bool CAcceleratorTable::ExecuteAccelerator(int identifier)
{
    const int index = identifier - kFirstIdentifier;
    if (index < 0 || index >= static_cast<int>(m_commands.size()) || m_commands[index] == nullptr)
    {
        return false;
    }
    m_commands[index]->Execute();
    return true;
}

void CAcceleratorTable::Rebuild()
{
    // A handle got from GetNativeTable is dead after this, so it must be fetched again after each
    // add or remove.
    if (m_table != nullptr)
    {
        wl::DestroyAcceleratorTable(m_table);
        m_table = nullptr;
    }
    std::vector<wl::ACCEL> live;
    for (std::size_t index = 0; index < m_records.size(); ++index)
    {
        if (m_commands[index] != nullptr)
        {
            live.push_back(m_records[index]);
        }
    }
    if (!live.empty())
    {
        m_table = wl::CreateAcceleratorTable(live.data(), static_cast<int>(live.size()));
    }
}
} // namespace Orvik::GUI
