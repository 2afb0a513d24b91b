#include "windowing/dialogs/MessageBox.h"

#include "windowing/controls/CommonControls.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/controls/ControlSupport.h"
#include "windowing/core/Activation.h"
#include "windowing/core/Focus.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Layer.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Monitors.h"
#include "windowing/core/Styles.h"
#include "windowing/core/SysColors.h"
#include "windowing/core/SystemMetrics.h"
#include "windowing/core/Timers.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "windowing/dialogs/DialogLoop.h"
#include "windowing/dialogs/MessageBoxAnswers.h"
#include "windowing/gdi/Brushes.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"
#include "windowing/gdi/Painting.h"
#include "windowing/gdi/TextDrawing.h"
#include "windowing/gdi/TextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wl
{
namespace
{
constexpr const char* kBoxClass = "wlMessageBox";
constexpr std::size_t kCustomButtonsCap = 260;
constexpr std::size_t kMaxCustomButtons = 4;
constexpr UINT_PTR kTimeoutTimer = 1;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;
constexpr int kMargin = 12;

constexpr int kIconSize = 32;
// The widest a line of text grows before it wraps.
constexpr int kTextWidth = 480;
// The most of a text that is laid out: a box shows a few thousand
// characters at most.
constexpr std::size_t kMaxShownText = 64 * 1024;

struct BoxState
{
    std::string text;
    // The text as shown: lines that fit the box.
    std::vector<std::string> lines;
    int lineHeight = 0;
    UINT icon = 0;
    std::vector<std::string> buttons;
    int escapeAnswer = IDOK;
    int answer = 0;
    bool done = false;
};

BoxState* BoxStateOf(HWND box)
{
    return reinterpret_cast<BoxState*>(GetWindowLongPtr(box, GWLP_USERDATA));
}

void Finish(HWND box, int answer)
{
    if (BoxState* const state = BoxStateOf(box); state != nullptr && !state->done)
    {
        state->answer = answer;
        state->done = true;
    }
}

int ButtonAnswer(const BoxState& state, std::size_t index)
{
    return state.buttons.size() == 1 && state.escapeAnswer == IDOK
               ? IDOK
               : ID_CUSTOM_BUTTON_FIRST + static_cast<int>(index);
}

// A badge in the icon's colour with its sign.
void DrawIcon(HDC hdc, UINT icon)
{
    const RECT badge{kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize};
    COLORREF colour = RGB(0, 90, 200);
    const char* sign = "i";
    if (icon == MB_ICONERROR)
    {
        colour = RGB(200, 30, 30);
        sign = "x";
    }
    else if (icon == MB_ICONWARNING)
    {
        colour = RGB(230, 160, 0);
        sign = "!";
    }
    else if (icon == MB_ICONQUESTION)
    {
        sign = "?";
    }
    detail::FillColour(hdc, badge, colour);
    SetTextColor(hdc, RGB(255, 255, 255));
    RECT signRect = badge;
    DrawText(hdc, sign, 1, &signRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT BoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_NCCREATE:
        SetWindowLongPtr(hwnd, GWLP_USERDATA,
                         reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams));
        break;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && lParam != 0)
        {
            Finish(hwnd, static_cast<int>(static_cast<std::int16_t>(LOWORD(wParam))));
        }
        return 0;
    case WM_TIMER:
        if (wParam == kTimeoutTimer)
        {
            KillTimer(hwnd, kTimeoutTimer);
            Finish(hwnd, ID_TIMEOUT);
        }
        return 0;
    case WM_CLOSE:
        if (const BoxState* const state = BoxStateOf(hwnd))
        {
            Finish(hwnd, state->escapeAnswer);
        }
        return 0;
    case WM_PAINT:
    {
        PAINTSTRUCT paint;
        const HDC hdc = BeginPaint(hwnd, &paint);
        if (const BoxState* const state = BoxStateOf(hwnd))
        {
            RECT client;
            GetClientRect(hwnd, &client);
            const int textLeft = kMargin + (state->icon != 0 ? kIconSize + kMargin : 0);
            RECT textRect{textLeft, kMargin, client.right - kMargin,
                          client.bottom - kButtonHeight - 2 * kMargin};
            SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
            SetBkMode(hdc, TRANSPARENT);
            if (state->icon != 0)
            {
                DrawIcon(hdc, state->icon);
            }
            SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
            for (const std::string& line : state->lines)
            {
                RECT lineRect{textRect.left, textRect.top, textRect.right, textRect.top + state->lineHeight};
                DrawText(hdc, line.c_str(), static_cast<int>(line.size()), &lineRect,
                         DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
                textRect.top += state->lineHeight;
            }
        }
        EndPaint(hwnd, &paint);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterBoxClass()
{
    WNDCLASSEX boxClass;
    boxClass.lpfnWndProc = &BoxProcedure;
    boxClass.lpszClassName = kBoxClass;
    boxClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    // A class registered before fails quietly and stays.
    RegisterClassEx(&boxClass);
}

std::vector<std::string> SplitButtons(const char* customButtons)
{
    std::vector<std::string> buttons;
    if (customButtons == nullptr)
    {
        return buttons;
    }
    const std::string joined(customButtons, strnlen(customButtons, kCustomButtonsCap));
    std::size_t start = 0;
    while (start <= joined.size() && buttons.size() < kMaxCustomButtons && !joined.empty())
    {
        const std::size_t end = std::min(joined.find('\n', start), joined.size());
        buttons.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return buttons;
}

// Longer time-outs are cut to a day, so their milliseconds fit the timer.
constexpr UINT kMaxTimeoutSeconds = 24 * 60 * 60;

HWND ResolveOwner(HWND owner)
{
    if (owner != nullptr && IsWindow(owner) != 0)
    {
        return detail::TopLevelOf(owner);
    }
    return GetDefaultOwnerWindow();
}

// The owner's window rectangle, or an empty one without an owner.
RECT OwnerArea(HWND owner)
{
    RECT area{0, 0, 0, 0};
    if (owner == nullptr || GetWindowRect(owner, &area) == 0 || area.right <= area.left)
    {
        return RECT{0, 0, 0, 0};
    }
    return area;
}

// The work area of the monitor the box is shown on: the owner's, else the
// primary one; screen coordinates.
RECT WorkArea(HWND owner)
{
    const RECT area = OwnerArea(owner);
    MONITORINFO info;
    if (GetMonitorInfo(MonitorFromRect(&area, MONITOR_DEFAULTTOPRIMARY), &info) != 0)
    {
        return info.rcWork;
    }
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// Centred over the owner, else over the work area, and kept inside the work
// area (an owner partly off the screen, an editor's parent at a negative
// position); screen coordinates.
RECT Placement(HWND owner, const RECT& work, SIZE size)
{
    RECT area = OwnerArea(owner);
    if (area.right <= area.left)
    {
        area = work;
    }
    const int centredLeft = (area.left + area.right - size.cx) / 2;
    const int centredTop = (area.top + area.bottom - size.cy) / 2;
    const int left = std::max(std::min(centredLeft, work.right - size.cx), work.left);
    const int top = std::max(std::min(centredTop, work.bottom - size.cy), work.top);
    return RECT{left, top, left + size.cx, top + size.cy};
}

int TextWidth(HDC hdc, const std::string& text)
{
    SIZE size{0, 0};
    GetTextExtentPoint32(hdc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The byte count of the text's first character (UTF-8).
std::size_t FirstCharacter(std::string_view text)
{
    std::size_t end = 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    {
        ++end;
    }
    return std::min(end, text.size());
}

// The text laid out: at most kMaxShownText bytes of it, cut at a character
// and ended with an ellipsis, in valid UTF-8.
std::string ShownText(const std::string& text)
{
    if (text.size() <= kMaxShownText)
    {
        return detail::ToValidUtf8(text);
    }
    std::size_t cut = kMaxShownText;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    {
        --cut;
    }
    return detail::ToValidUtf8(std::string_view(text).substr(0, cut)) + "\u2026";
}

// The first lines of the text, at most maxLines, each at most the width:
// paragraphs at line feeds, words at spaces, and a word wider than a line (a
// long path) broken where it reaches the edge. Each line measures only its
// own characters and the one after, so the work grows with the lines laid
// out, not with the text.
std::vector<std::string> WrapText(HDC hdc, std::string_view text, int width, std::size_t maxLines)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size() && lines.size() < maxLines)
    {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view rest = text.substr(start, end - start);
        do
        {
            const std::size_t fits = detail::FittingHead(hdc, rest, width);
            std::size_t cut = fits;
            std::size_t next = fits;
            if (fits < rest.size())
            {
                const std::size_t space = rest[fits] == ' ' ? fits : rest.rfind(' ', fits);
                if (space != std::string_view::npos && space > 0)
                {
                    cut = space;
                    next = space + 1;
                }
                else if (fits == 0)
                {
                    cut = next = FirstCharacter(rest);
                }
            }
            lines.emplace_back(rest.substr(0, cut));
            rest.remove_prefix(next);
        } while (!rest.empty() && lines.size() < maxLines);
        start = end + 1;
    }
    return lines;
}

// Keeps the first count lines; the last one kept ends with "..." within the
// width.
void CutLines(HDC hdc, std::vector<std::string>& lines, std::size_t count, int width)
{
    if (lines.size() <= count)
    {
        return;
    }
    lines.resize(count);
    std::string& last = lines.back();
    last.resize(detail::FittingHead(hdc, last, width - TextWidth(hdc, "...")));
    last += "...";
}

// Lays the text out for a box inside the work area; the size of the text.
SIZE LayOutText(BoxState& state, SIZE room)
{
    const HDC hdc = GetDC(nullptr);
    SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
    RECT line{0, 0, 0, 0};
    DrawText(hdc, "Ag", 2, &line, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    state.lineHeight = std::max(1, static_cast<int>(line.bottom - line.top));
    const int width = std::max(1, static_cast<int>(std::min<LONG>(kTextWidth, room.cx)));
    const std::size_t fitting =
        static_cast<std::size_t>(std::max(1, static_cast<int>(room.cy) / state.lineHeight));
    // One line more than fits tells that the text goes on.
    state.lines = WrapText(hdc, ShownText(state.text), width, fitting + 1);
    CutLines(hdc, state.lines, fitting, width);
    int widest = 0;
    for (const std::string& text : state.lines)
    {
        widest = std::max(widest, TextWidth(hdc, text));
    }
    ReleaseDC(nullptr, hdc);
    return SIZE{widest, static_cast<LONG>(state.lines.size()) * state.lineHeight};
}

// The box fits the work area of its monitor: its text is wrapped to the
// room left beside the icon and below it the buttons, and cut where it
// would reach past them.
HWND CreateBox(HWND owner, const char* caption, BoxState& state)
{
    constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, 0, 0);
    const SIZE frameSize{frame.right - frame.left, frame.bottom - frame.top};
    const RECT work = WorkArea(owner);
    const int iconWidth = state.icon != 0 ? kIconSize + kMargin : 0;
    const SIZE room{work.right - work.left - frameSize.cx - 2 * kMargin - iconWidth,
                    work.bottom - work.top - frameSize.cy - kButtonHeight - 3 * kMargin};
    const SIZE textSize = LayOutText(state, room);
    const int buttonCount = static_cast<int>(state.buttons.size());
    const int buttonsWidth = buttonCount * kButtonWidth + (buttonCount - 1) * kMargin / 2;
    const int clientWidth =
        std::max({static_cast<int>(textSize.cx) + iconWidth, buttonsWidth, 200}) + 2 * kMargin;
    const int clientHeight = std::max(static_cast<int>(textSize.cy), state.icon != 0 ? kIconSize : 0) +
                             kButtonHeight + 3 * kMargin;
    const RECT placed = Placement(owner, work, SIZE{clientWidth + frameSize.cx, clientHeight + frameSize.cy});
    const HWND box = CreateWindowEx(0, kBoxClass, caption != nullptr ? caption : "", style, placed.left,
                                    placed.top, placed.right - placed.left, placed.bottom - placed.top, owner,
                                    nullptr, nullptr, &state);
    if (box == nullptr)
    {
        return nullptr;
    }
    int x = (clientWidth - buttonsWidth) / 2;
    const int y = clientHeight - kMargin - kButtonHeight;
    for (std::size_t index = 0; index < state.buttons.size(); ++index)
    {
        const DWORD buttonStyle = WS_CHILD | WS_VISIBLE | (index == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        CreateWindowEx(0, "Button", state.buttons[index].c_str(), buttonStyle, x, y, kButtonWidth,
                       kButtonHeight, box,
                       reinterpret_cast<HMENU>(static_cast<std::intptr_t>(ButtonAnswer(state, index))),
                       nullptr, nullptr);
        x += kButtonWidth + kMargin / 2;
    }
    return box;
}

// Gives the box the input that makes it answer.
void ActLikeTheUser(HWND box, int answer)
{
    if (answer == ID_TIMEOUT)
    {
        PostMessage(box, WM_TIMER, kTimeoutTimer, 0);
        return;
    }
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    {
        if (GetWindowLongPtr(child, GWLP_ID) == answer)
        {
            PostMessage(child, BM_CLICK, 0, 0);
            return;
        }
    }
    PostMessage(box, WM_CLOSE, 0, 0);
}

int ShowBox(HWND owner, const char* text, const char* caption, UINT style,
            const std::vector<std::string>& custom, UINT timeoutSeconds)
{
    InitCommonControls();
    RegisterBoxClass();
    BoxState state;
    state.text = text != nullptr ? text : "";
    state.icon = style & MB_ICONMASK;
    state.buttons = custom.empty() ? std::vector<std::string>{"OK"} : custom;
    state.escapeAnswer = custom.empty() ? IDOK : IDCANCEL;
    owner = ResolveOwner(owner);
    const HWND box = CreateBox(owner, caption, state);
    if (box == nullptr)
    {
        return 0;
    }
    const bool disable = owner != nullptr && IsWindowEnabled(owner) != 0;
    if (disable)
    {
        EnableWindow(owner, 0);
    }
    if (timeoutSeconds != 0)
    {
        SetTimer(box, kTimeoutTimer, std::min(timeoutSeconds, kMaxTimeoutSeconds) * 1000, nullptr);
    }
    ShowWindow(box, SW_SHOW);
    SetFocus(box);
    RECT shownAt;
    GetWindowRect(box, &shownAt);
    detail::NoteMessageBoxShown({caption != nullptr ? caption : "", state.text, owner, shownAt});
    const std::optional<int> scripted = detail::TakeMessageBoxAnswer();
    if (scripted)
    {
        ActLikeTheUser(box, *scripted);
    }
    // Without a back-end no one sees the box and nothing can answer it: it
    // ends at once, unanswered, rather than waiting for ever.
    const bool unanswerable = !scripted && timeoutSeconds == 0 && !HasBackend();
    const bool answered =
        !unanswerable &&
        detail::RunDialogLoop(
            box, state.done,
            [&](UINT key) { Finish(box, key == VK_ESCAPE ? state.escapeAnswer : ButtonAnswer(state, 0)); });
    // The owner comes back first, so it is active again when the box goes.
    if (disable && IsWindow(owner) != 0)
    {
        EnableWindow(owner, 1);
    }
    if (IsWindow(box) != 0)
    {
        SetWindowLongPtr(box, GWLP_USERDATA, 0);
        DestroyWindow(box);
    }
    return answered && state.done ? state.answer : 0;
}
} // namespace

int MessageBox(HWND owner, const char* text, const char* caption, UINT style)
{
    return ShowBox(owner, text, caption, style, {}, 0);
}

int MessageBoxEx(HWND owner, const char* text, const char* caption, UINT style,
                 const MESSAGEBOXPARAMS& params)
{
    return ShowBox(owner, text, caption, style, SplitButtons(params.customButtons), params.timeoutSeconds);
}
} // namespace wl
