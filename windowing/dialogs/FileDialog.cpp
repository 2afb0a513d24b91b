/*
 * Turns an OPENFILENAME record into a request for the dialog program and writes the chosen path
 * back into the record. Opening and saving share one path through the code: check the record,
 * build the request, run the program, then complete, measure and store the path. The outcome is a
 * BOOL plus a per-thread error code, which each call resets first, so it must be read before the
 * next dialog on that thread.
 */
#include "windowing/dialogs/FileDialog.h"

#include "windowing/dialogs/DialogProgram.h"
#include "windowing/dialogs/ZenityArguments.h"

#include <cstring>
#include <string>

namespace wl
{
namespace
{
thread_local DWORD t_extendedError = 0;

// The caller's text, never read past its buffer.
std::string BoundedText(const char* text, std::size_t capacity)
{
    return text != nullptr ? std::string(text, strnlen(text, capacity)) : std::string();
}

bool EndsWith(const std::string& text, const char* suffix)
{
    const std::size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// Where the dialog starts: the proposed name, placed in the initial folder
// when it has no folder of its own.
std::string StartName(const OPENFILENAME& record)
{
    std::string name = BoundedText(record.lpstrFile, record.nMaxFile);
    // Only the dot goes: "/home/a/." becomes "/home/a/", and the slash left at the end marks a
    // folder to open.
    if (EndsWith(name, "/."))
    {
        name.pop_back();
    }
    const std::string folder = record.lpstrInitialDir != nullptr ? record.lpstrInitialDir : "";
    // With folder "/home/a", the name "x.txt" gives "/home/a/x.txt", and an empty name gives
    // "/home/a/", which opens the folder itself.
    if (folder.empty() || name.find('/') != std::string::npos)
    {
        return name;
    }
    return folder + (EndsWith(folder, "/") ? "" : "/") + name;
}

std::vector<std::pair<std::string, std::string>> Filters(const char* list)
{
    std::vector<std::pair<std::string, std::string>> filters;
    // Each round consumes two zero-terminated strings, so the list must hold complete pairs; an
    // empty description is what ends it.
    while (list != nullptr && *list != '\0')
    {
        const std::string description = list;
        list += description.size() + 1;
        const std::string patterns = list;
        list += patterns.size() + 1;
        filters.emplace_back(description, patterns);
    }
    return filters;
}

std::size_t NameStart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

BOOL RunFileDialog(OPENFILENAME* record, bool save)
{
    t_extendedError = 0;
    if (record == nullptr || record->lpstrFile == nullptr || record->nMaxFile == 0)
    {
        t_extendedError = CDERR_INITIALIZATION;
        return 0;
    }
    ZenityRequest request;
    request.save = save;
    request.confirmOverwrite = save && (record->Flags & OFN_OVERWRITEPROMPT) != 0;
    request.title = record->lpstrTitle != nullptr ? record->lpstrTitle : "";
    request.fileName = StartName(*record);
    request.filters = Filters(record->lpstrFilter);
    const DialogRunResult result = detail::RunDialogProgram(record->hwndOwner, ZenityArguments(request));
    if (result.outcome == DialogRunResult::Outcome::Failed)
    {
        t_extendedError = CDERR_INITIALIZATION;
    }
    if (result.outcome != DialogRunResult::Outcome::Chosen)
    {
        return 0;
    }
    std::string path = result.path;
    const std::size_t nameStart = NameStart(path);
    const std::string extension = record->lpstrDefExt != nullptr ? record->lpstrDefExt : "";
    // The search starts at the name, so a dot in a folder does not count: "/a.d/b" with "txt"
    // becomes "/a.d/b.txt".
    if (save && !extension.empty() && path.find('.', nameStart) == std::string::npos)
    {
        path += "." + extension;
    }
    // The extra byte is the terminating zero: a path of 10 bytes needs nMaxFile to be at least 11.
    // This comes after the extension is added, since that lengthens the path.
    if (path.size() + 1 > record->nMaxFile)
    {
        t_extendedError = FNERR_BUFFERTOOSMALL;
        return 0;
    }
    std::memcpy(record->lpstrFile, path.c_str(), path.size() + 1);
    const std::size_t dot = path.rfind('.');
    record->nFileOffset = static_cast<WORD>(nameStart);
    // For "/a/b.txt" the name starts at 3 and the extension at 5; without a dot in the name the
    // offset points at the terminating zero.
    record->nFileExtension =
        static_cast<WORD>(dot != std::string::npos && dot >= nameStart ? dot + 1 : path.size());
    const std::string title = path.substr(nameStart);
    // A title that does not fit is skipped without failing the call, as the full path is already
    // stored.
    if (record->lpstrFileTitle != nullptr && title.size() + 1 <= record->nMaxFileTitle)
    {
        std::memcpy(record->lpstrFileTitle, title.c_str(), title.size() + 1);
    }
    return 1;
}
} // namespace

BOOL GetOpenFileName(OPENFILENAME* record)
{
    return RunFileDialog(record, false);
}

BOOL GetSaveFileName(OPENFILENAME* record)
{
    return RunFileDialog(record, true);
}

DWORD CommDlgExtendedError()
{
    return t_extendedError;
}
} // namespace wl
