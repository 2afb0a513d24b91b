/*
 * Shows the system file dialog and hands back the chosen path. The setters only store values; Show
 * turns them into one record whose pointers refer to members and local buffers, so all of those
 * must stay alive and unmoved until RunSystemDialog returns. One buffer carries the proposed name
 * in and the chosen path out. A cancel answers false silently, while a dialog error is also shown
 * in a message box.
 */
#include "gui/controls/CFileDialog.h"

#include "foundation/coreutilities/Paths.h"
#include "gui/CDpiAwarenessScope.h"
#include "gui/MessageBoxes.h"
#include "gui/controls/ObjectWindows.h"
#include "windowing/core/ErrorCodes.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

namespace Orvik::GUI::Dialogs
{
namespace
{
constexpr const char* kErrorCaption = "System File Dialog Error";

// Stores the text, or as much of it as fits without splitting a character,
// with its terminating zero.
void Fill(std::vector<char>& buffer, std::string_view text)
{
    // One byte is kept for the zero, so the buffer must not be empty or the subtraction wraps
    // around.
    std::size_t length = std::min(text.size(), buffer.size() - 1);
    if (length < text.size())
    {
        // Bytes of the form 10xxxxxx continue a UTF-8 character. With a 4-byte buffer and the
        // bytes 61 62 C3 A9, length starts at 3, A9 moves it back to 2, C3 ends the loop and "ab"
        // is stored.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        {
            --length;
        }
    }
    std::memcpy(buffer.data(), text.data(), length);
    buffer[length] = '\0';
}

void StoreNormalized(Core::CCharString& target, const char* path)
{
    target = path;
    if (path != nullptr)
    {
        System::NormalizePath(target);
    }
}
} // namespace

CFileDialog::CFileDialog(bool fileMustExist) : m_fileMustExist(fileMustExist) {}

CFileDialog::~CFileDialog() = default;

void CFileDialog::SetTitle(const char* title)
{
    m_title = title;
}

void CFileDialog::SetInitialDirectory(const char* path)
{
    StoreNormalized(m_initialDirectory, path);
}

void CFileDialog::SetFileName(const char* path)
{
    StoreNormalized(m_fileName, path);
}

void CFileDialog::SetDefaultExtension(const char* extension)
{
    m_defaultExtension = extension;
}

void CFileDialog::SetFileMustExist(bool mustExist)
{
    m_fileMustExist = mustExist;
}

void CFileDialog::AddFilter(const char* description, const char* pattern)
{
    m_filters.emplace_back(Core::CCharString(description), Core::CCharString(pattern));
}

bool CFileDialog::Show(IObject* owner, char*& path)
{
    // Cleared first, so path is null whenever the answer is false.
    path = nullptr;
    std::vector<char> file(PATH_MAX, '\0');
    wl::OPENFILENAME record;
    record.lStructSize = sizeof(record);
    record.hwndOwner = GetNativeHandleOf(owner);
    record.lpstrFile = file.data();
    record.nMaxFile = static_cast<wl::DWORD>(file.size());
    // Filters are counted from 1, so this picks the first one added.
    record.nFilterIndex = 1;
    if (!m_defaultExtension.IsEmpty())
    {
        record.lpstrDefExt = m_defaultExtension.GetCString();
    }
    record.Flags = wl::OFN_HIDEREADONLY | (m_fileMustExist ? wl::OFN_FILEMUSTEXIST : 0);

    // The dialog opens in the folder named in the file-name field followed by
    // "/."; a bare file name is proposed inside that folder.
    const std::string folder = m_initialDirectory.GetCString();
    if (!folder.empty())
    {
        // Both "/data" and "/data/" become "/data/.".
        Fill(file, folder + (folder.back() == '/' ? "." : "/."));
    }
    // Declared outside the block because the record keeps a pointer into it.
    std::string parentFolder;
    if (!m_fileName.IsEmpty())
    {
        std::string name = m_fileName.GetCString();
        // A trailing slash names a folder, so "/a/b/" becomes "/a/b/." and opens it.
        if (name.back() == '/')
        {
            name += '.';
        }
        const std::size_t slash = name.find_last_of('/');
        // With folder "/data", the bare name "a.txt" becomes "/data/a.txt". Without a folder,
        // "/data/a.txt" makes "/data/" the initial directory. A name that has its own slash
        // replaces the folder stored above.
        if (slash == std::string::npos && !folder.empty())
        {
            name = folder + (folder.back() == '/' ? "" : "/") + name;
        }
        else if (slash != std::string::npos && slash > 0 && folder.empty())
        {
            parentFolder = name.substr(0, slash + 1);
            record.lpstrInitialDir = parentFolder.c_str();
        }
        Fill(file, name);
    }
    if (!m_title.IsEmpty())
    {
        record.lpstrTitle = m_title.GetCString();
    }
    std::string filters;
    // Each description and pattern ends in a zero and one more zero ends the list: Text, zero,
    // *.txt, zero, zero.
    for (const auto& [description, pattern] : m_filters)
    {
        filters.append(description.GetCString()).push_back('\0');
        filters.append(pattern.GetCString()).push_back('\0');
    }
    if (!filters.empty())
    {
        filters.push_back('\0');
        // The pointer is taken after the last append, since growing the string may move it.
        record.lpstrFilter = filters.data();
    }

    const wl::DPI_AWARENESS_CONTEXT previous =
        GUI::SetThreadDpiAwarenessContext(wl::DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const wl::BOOL chosen = RunSystemDialog(record);
    GUI::SetThreadDpiAwarenessContext(previous);
    if (chosen != 0)
    {
        // The buffer ends with this call, so the caller gets a detached copy.
        path = Core::CCharString(file.data()).Detach();
        return true;
    }
    const wl::DWORD lastError = wl::GetLastError();
    const wl::DWORD extendedError = wl::CommDlgExtendedError();
    // Zero means the user cancelled, which is no error.
    if (extendedError != 0)
    {
        ShowErrorMessageBox(
            record.hwndOwner,
            FormatFileDialogError(extendedError, lastError, file.data(), record.lpstrInitialDir).GetCString(),
            kErrorCaption);
    }
    return false;
}

Core::CCharString FormatFileDialogError(wl::DWORD extendedError, wl::DWORD lastError, const char* file,
                                        const char* directory)
{
    Core::CCharString text;
    text.Format("Failed to Open File Dialog. Error code:%lu / %lu)\nFile:%s\nDirectory:%s",
                static_cast<unsigned long>(extendedError), static_cast<unsigned long>(lastError),
                file != nullptr ? file : "", directory != nullptr ? directory : "NULL");
    return text;
}
} // namespace Orvik::GUI::Dialogs
