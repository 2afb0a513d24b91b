/*
 * Lets the user pick a folder through the dialog program and hands the path back as an opaque
 * list. A browse callback expects a window to talk to, so a short-lived proxy window stands in
 * before the program starts and records the folder the callback selects. The list is nothing but
 * the path's zero-terminated text in CoTaskMemAlloc memory, which is why SHGetPathFromIDList can
 * simply copy it out.
 */
#include "windowing/dialogs/FolderDialog.h"

#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/core/WindowProps.h"
#include "windowing/dialogs/DialogProgram.h"
#include "windowing/dialogs/ZenityArguments.h"
#include "windowing/dnd/Ole.h"

#include <cstring>
#include <string>

namespace wl
{
namespace
{
constexpr const char* kProxyClass = "wlBrowseProxy";

// The proxy window's procedure keeps the starting folder a callback selects.
LRESULT ProxyProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        // The creation parameter is the address of the caller's start string; later messages find
        // it through the window's user data.
        SetWindowLongPtr(hwnd, GWLP_USERDATA,
                         reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams));
    }
    else if (message == BFFM_SETSELECTION)
    {
        auto* const start = reinterpret_cast<std::string*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
        const char* const path = reinterpret_cast<const char*>(lParam);
        if (start != nullptr && path != nullptr && wParam != 0)
        {
            *start = std::string(path, strnlen(path, MAX_PATH));
        }
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The folder the callback chose to start in, empty for none.
std::string StartFolder(const BROWSEINFO& info)
{
    std::string start;
    if (info.lpfn == nullptr)
    {
        return start;
    }
    WNDCLASSEX proxyClass;
    proxyClass.lpfnWndProc = &ProxyProcedure;
    proxyClass.lpszClassName = kProxyClass;
    // A class registered before fails quietly and stays.
    RegisterClassEx(&proxyClass);
    const HWND proxy =
        CreateWindowEx(0, kProxyClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, &start);
    if (proxy != nullptr)
    {
        // The callback runs to its end here, so a selection it sends to the proxy is in start
        // before the function returns.
        info.lpfn(proxy, BFFM_INITIALIZED, 0, info.lParam);
        // The window's pointer refers to a local string, so it is cleared before the window goes.
        SetWindowLongPtr(proxy, GWLP_USERDATA, 0);
        DestroyWindow(proxy);
    }
    return start;
}
} // namespace

ITEMIDLIST* SHBrowseForFolder(const BROWSEINFO* info)
{
    if (info == nullptr)
    {
        return nullptr;
    }
    ZenityRequest request;
    request.directory = true;
    request.title = info->lpszTitle != nullptr ? info->lpszTitle : "";
    request.fileName = StartFolder(*info);
    // The trailing slash makes the program open the folder itself rather than its parent with the
    // folder's name proposed.
    if (!request.fileName.empty() && request.fileName.back() != '/')
    {
        request.fileName += '/';
    }
    const DialogRunResult result = detail::RunDialogProgram(info->hwndOwner, ZenityArguments(request));
    // A path of MAX_PATH bytes or more leaves no room for its zero in the callers' buffers, so it
    // counts as a failure.
    if (result.outcome != DialogRunResult::Outcome::Chosen || result.path.size() >= MAX_PATH)
    {
        return nullptr;
    }
    auto* const list = static_cast<char*>(CoTaskMemAlloc(result.path.size() + 1));
    if (list == nullptr)
    {
        return nullptr;
    }
    std::memcpy(list, result.path.c_str(), result.path.size() + 1);
    if (info->pszDisplayName != nullptr)
    {
        // The search begins before the last character so that a trailing slash is passed over:
        // "/home/a/" yields "a/", and the slash is then dropped to leave "a".
        const std::size_t slash =
            result.path.find_last_of('/', result.path.size() > 1 ? result.path.size() - 2 : 0);
        std::string name = slash == std::string::npos ? result.path : result.path.substr(slash + 1);
        if (name.size() > 1 && name.back() == '/')
        {
            name.pop_back();
        }
        std::memcpy(info->pszDisplayName, name.c_str(), name.size() + 1);
    }
    return reinterpret_cast<ITEMIDLIST*>(list);
}

BOOL SHGetPathFromIDList(const ITEMIDLIST* list, char* path)
{
    if (list == nullptr || path == nullptr)
    {
        return 0;
    }
    const char* const text = reinterpret_cast<const char*>(list);
    const std::size_t length = strnlen(text, MAX_PATH);
    // A length of MAX_PATH means no terminating zero was found within the limit, so nothing is
    // copied.
    if (length >= MAX_PATH)
    {
        return 0;
    }
    std::memcpy(path, text, length + 1);
    return 1;
}
} // namespace wl
