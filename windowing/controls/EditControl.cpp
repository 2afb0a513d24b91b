/*
 * Implements a single-line text field whose text, caret and selection live in one EditState per
 * window. Typing, pasting and deleting go through ReplaceSelection, which records the undo step
 * and then calls Changed and NotifyChange; keys and mouse that only move go through MoveCaret.
 * Both routes scroll the caret into view and request a repaint. A notification can destroy the
 * control, so it comes last and the state must not be used after it. Offsets handed between the
 * functions must sit on character boundaries, which Snap, Next and Previous produce.
 */
#include "windowing/controls/ControlClasses.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/controls/ControlSupport.h"
#include "windowing/controls/TextClipboard.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/Focus.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/KeyboardInput.h"
#include "windowing/core/Messages.h"
#include "windowing/core/MouseInput.h"
#include "windowing/core/Styles.h"
#include "windowing/core/SysColors.h"
#include "windowing/core/Timers.h"
#include "windowing/core/UpdateRegion.h"
#include "windowing/core/Utf8.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "windowing/gdi/Brushes.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"
#include "windowing/gdi/Painting.h"
#include "windowing/gdi/TextDrawing.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

// "Edit": one line of UTF-8 text with a caret, a selection and horizontal
// scrolling. Offsets are bytes on code-point boundaries.
namespace wl::detail
{
namespace
{
constexpr UINT_PTR kCaretTimer = 1;
constexpr UINT kCaretBlinkMs = 530;
constexpr int kMargin = 2;

struct EditState
{
    HFONT font = nullptr;
    std::string text;
    // The end of the selection that moves; anchor is the end that stays. Equal offsets mean no
    // selection, and caret may be the smaller one.
    std::size_t caret = 0;
    std::size_t anchor = 0;
    // Pixels of text hidden beyond the left edge.
    int scroll = 0;
    bool caretShown = false;
    bool focused = false;
    // True while a mouse drag selects, from the press until the capture ends.
    bool selecting = false;
    bool readOnly = false;
    // One step of undo: the text and selection before the last change.
    std::string undoText;
    std::size_t undoCaret = 0;
    std::size_t undoAnchor = 0;
};

using Edits = ControlStates<EditState>;

// UTF-8 bytes after the first of a character have the top bits 10. For é, C3 A9: A9 & C0 is 80, so
// true; C3 & C0 is C0, so false.
bool IsContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Clamps to the text, then walks back to a first byte. In "aé" (61 C3 A9) offset 2 becomes 1,
// while 3, the end, stays.
std::size_t Snap(const std::string& text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    while (offset > 0 && offset < text.size() && IsContinuation(text[offset]))
    {
        --offset;
    }
    return offset;
}

// In "aé" offset 1 goes to 3, past both bytes of é; at the end the result stays at the size.
std::size_t Next(const std::string& text, std::size_t offset)
{
    if (offset >= text.size())
    {
        return text.size();
    }
    ++offset;
    while (offset < text.size() && IsContinuation(text[offset]))
    {
        ++offset;
    }
    return offset;
}

// In "aé" offset 3 goes to 2, a continuation byte, and on to 1, where é starts.
std::size_t Previous(const std::string& text, std::size_t offset)
{
    if (offset == 0)
    {
        return 0;
    }
    --offset;
    while (offset > 0 && IsContinuation(text[offset]))
    {
        --offset;
    }
    return offset;
}

std::size_t SelectionStart(const EditState& state)
{
    return std::min(state.caret, state.anchor);
}

std::size_t SelectionEnd(const EditState& state)
{
    return std::max(state.caret, state.anchor);
}

// Measures with the control's font; the DC is the window's.
class Measure
{
public:
    Measure(HWND hwnd, const EditState& state) : m_hwnd(hwnd), m_hdc(GetDC(hwnd))
    {
        m_previous = SelectObject(m_hdc, ToObject(ControlFont(state.font)));
    }
    ~Measure()
    {
        SelectObject(m_hdc, m_previous);
        ReleaseDC(m_hwnd, m_hdc);
    }
    // A copy would restore the font and release the same DC twice.
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;

    int Width(const std::string& text, std::size_t bytes) const
    {
        SIZE size;
        return GetTextExtentPoint32(m_hdc, text.c_str(), static_cast<int>(bytes), &size) != 0 ? size.cx : 0;
    }
    int Height() const
    {
        TEXTMETRIC metrics;
        GetTextMetrics(m_hdc, &metrics);
        return metrics.tmHeight;
    }

private:
    HWND m_hwnd;
    HDC m_hdc;
    HGDIOBJ m_previous;
};

int ClientWidth(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    return client.right - client.left;
}

// Scrolls so that the caret is inside the client area.
void ShowCaretPosition(HWND hwnd, EditState& state)
{
    const Measure measure(hwnd, state);
    const int caretX = measure.Width(state.text, state.caret);
    const int visible = std::max(ClientWidth(hwnd) - 2 * kMargin, 1);
    // With caretX 150, visible 100 and scroll 0, scroll becomes 50, which puts the caret at the
    // right margin.
    if (caretX - state.scroll > visible)
    {
        state.scroll = caretX - visible;
    }
    if (caretX < state.scroll)
    {
        state.scroll = caretX;
    }
    const int total = measure.Width(state.text, state.text.size());
    // After a deletion the text may end before the right edge; limiting scroll to total - visible
    // closes that gap, and text that fits gives 0.
    state.scroll = std::max(0, std::min(state.scroll, std::max(total - visible, 0)));
}

// The offset nearest to the client x coordinate.
std::size_t OffsetAt(HWND hwnd, const EditState& state, int x)
{
    const Measure measure(hwnd, state);
    const int target = x - kMargin + state.scroll;
    std::size_t best = 0;
    int bestDistance = std::abs(target);
    // Tries the character boundaries in turn. With boundaries at 0, 8 and 16 pixels and target 11
    // the distances are 11, 3 and 5, so the one at 8 wins; a tie keeps the earlier. Empty text
    // does not enter the loop, as Next returns 0.
    for (std::size_t offset = Next(state.text, 0); offset <= state.text.size() && offset > best;
         offset = Next(state.text, offset))
    {
        const int distance = std::abs(measure.Width(state.text, offset) - target);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = offset;
        }
        // Next stays at the size once it gets there, so without this exit the loop could run
        // forever.
        if (offset == state.text.size())
        {
            break;
        }
    }
    return best;
}

// Gives the window its own copy of the text through DefWindowProc. Sending WM_SETTEXT to the
// control instead would run SetText and lose the caret and the undo step.
void Changed(HWND hwnd, EditState& state)
{
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(state.text.c_str()));
    ShowCaretPosition(hwnd, state);
    InvalidateRect(hwnd, nullptr, 0);
}

// The text is already changed at EN_UPDATE; the parent may destroy the
// control at either notification.
void NotifyChange(HWND hwnd)
{
    NotifyParent(hwnd, EN_UPDATE);
    if (IsWindow(hwnd))
    {
        NotifyParent(hwnd, EN_CHANGE);
    }
}

// Replaces the bytes between anchor and caret: in "hello" with offsets 1 and 4, "X" gives "hXo"
// and both offsets become 2. With no selection it inserts. The state may be gone when this
// returns, so callers stop using it.
void ReplaceSelection(HWND hwnd, EditState& state, const std::string& replacement)
{
    const std::size_t start = SelectionStart(state);
    const std::size_t end = SelectionEnd(state);
    // Nothing to delete and nothing to insert: return before the undo step is overwritten.
    if (replacement.empty() && start == end)
    {
        return;
    }
    state.undoText = state.text;
    state.undoCaret = state.caret;
    state.undoAnchor = state.anchor;
    state.text.replace(start, end - start, replacement);
    state.caret = state.anchor = start + replacement.size();
    Changed(hwnd, state);
    NotifyChange(hwnd);
}

// The new caret must already be on a character boundary; it is not snapped here. With extend the
// anchor stays, so the selection grows or shrinks.
void MoveCaret(HWND hwnd, EditState& state, std::size_t caret, bool extend)
{
    state.caret = caret;
    if (!extend)
    {
        state.anchor = caret;
    }
    ShowCaretPosition(hwnd, state);
    InvalidateRect(hwnd, nullptr, 0);
}

bool ReadOnly(HWND hwnd, const EditState& state)
{
    return state.readOnly || (GetWindowLongPtr(hwnd, GWL_STYLE) & ES_READONLY) != 0;
}

void OnChar(HWND hwnd, EditState& state, WPARAM code)
{
    const std::string selected =
        state.text.substr(SelectionStart(state), SelectionEnd(state) - SelectionStart(state));
    switch (code)
    {
    case 0x01:
        // Ctrl+A arrives as control character 1: the anchor goes to 0, and extend keeps it there
        // while the caret moves to the end.
        state.anchor = 0;
        MoveCaret(hwnd, state, state.text.size(), true);
        return;
    case 0x03:
        if (!selected.empty())
        {
            SetClipboardText(selected);
        }
        return;
    case 0x18:
        // The selection goes only once it is on the clipboard.
        if (!selected.empty() && !ReadOnly(hwnd, state) && SetClipboardText(selected))
        {
            ReplaceSelection(hwnd, state, std::string());
        }
        return;
    case 0x16:
        if (!ReadOnly(hwnd, state))
        {
            // Without a line break find_first_of gives npos, and min below keeps the whole text;
            // "ab\r\ncd" is cut to "ab".
            std::string pasted = ClipboardText();
            // One line: the paste ends at the first line break.
            pasted.resize(std::min(pasted.find_first_of("\r\n"), pasted.size()));
            ReplaceSelection(hwnd, state, pasted);
        }
        return;
    case 0x1A:
        if (!ReadOnly(hwnd, state))
        {
            // Swapping instead of copying turns the undone text into the next undo step, so a
            // second Ctrl+Z redoes the change.
            std::swap(state.text, state.undoText);
            std::swap(state.caret, state.undoCaret);
            std::swap(state.anchor, state.undoAnchor);
            state.caret = Snap(state.text, state.caret);
            state.anchor = Snap(state.text, state.anchor);
            Changed(hwnd, state);
            NotifyChange(hwnd);
        }
        return;
    case 0x08:
        if (!ReadOnly(hwnd, state))
        {
            if (state.caret == state.anchor)
            {
                // Without a selection, one is made over the character before the caret, so both
                // cases delete through the same call.
                state.anchor = Previous(state.text, state.caret);
            }
            ReplaceSelection(hwnd, state, std::string());
        }
        return;
    default:
        break;
    }
    // Enter, Tab and other control characters are never inserted.
    if (code < 0x20 || code == 0x7F || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
        ReadOnly(hwnd, state))
    {
        return;
    }
    // The code is a whole code point, not a UTF-16 unit: U+00E9 becomes two bytes and moves the
    // caret by 2.
    ReplaceSelection(hwnd, state, EncodeUtf8(static_cast<char32_t>(code)));
}

void OnKeyDown(HWND hwnd, EditState& state, WPARAM key)
{
    const bool shift = (GetKeyState(static_cast<int>(VK_SHIFT)) & 0x8000) != 0;
    switch (key)
    {
    case VK_LEFT:
        // A plain arrow with a selection collapses it to its start instead of moving one
        // character; VK_RIGHT does the same to its end.
        MoveCaret(hwnd, state,
                  !shift && state.caret != state.anchor ? SelectionStart(state)
                                                        : Previous(state.text, state.caret),
                  shift);
        break;
    case VK_RIGHT:
        MoveCaret(hwnd, state,
                  !shift && state.caret != state.anchor ? SelectionEnd(state) : Next(state.text, state.caret),
                  shift);
        break;
    case VK_HOME:
        MoveCaret(hwnd, state, 0, shift);
        break;
    case VK_END:
        MoveCaret(hwnd, state, state.text.size(), shift);
        break;
    case VK_DELETE:
        if (!ReadOnly(hwnd, state))
        {
            if (state.caret == state.anchor)
            {
                state.anchor = Next(state.text, state.caret);
            }
            ReplaceSelection(hwnd, state, std::string());
        }
        break;
    default:
        break;
    }
}

// Null means empty text. The parent is not notified here; the WM_SETTEXT case does that
// afterwards.
void SetText(HWND hwnd, EditState& state, const char* text)
{
    state.text = text != nullptr ? text : "";
    // Malformed input stays as it is; offsets only snap to lead bytes.
    state.caret = state.anchor = 0;
    state.scroll = 0;
    state.undoText.clear();
    state.undoCaret = state.undoAnchor = 0;
    Changed(hwnd, state);
}

void Paint(HWND hwnd, EditState& state)
{
    PAINTSTRUCT paint;
    const HDC hdc = BeginPaint(hwnd, &paint);
    if (hdc == nullptr)
    {
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    // Read-only and disabled edits colour as static text.
    const bool enabled = IsWindowEnabled(hwnd) != 0;
    const bool editable = enabled && !ReadOnly(hwnd, state);
    const HBRUSH background = ControlColours(hwnd, hdc, editable ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                                             editable ? COLOR_WINDOW : COLOR_BTNFACE, COLOR_WINDOWTEXT);
    if (!enabled)
    {
        // Must follow ControlColours, which sets the text colour itself.
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    }
    FillRect(hdc, &client, background);
    const HGDIOBJ previous = SelectObject(hdc, ToObject(ControlFont(state.font)));
    TEXTMETRIC metrics;
    GetTextMetrics(hdc, &metrics);
    // Centres the line: a field 24 high with a font 16 high gives 4. The max keeps the top at 0
    // when the field is lower than the text.
    const int top = std::max((client.bottom - metrics.tmHeight) / 2, 0);
    const int left = kMargin - state.scroll;
    SetBkMode(hdc, TRANSPARENT);
    TextOut(hdc, left, top, state.text.c_str(), static_cast<int>(state.text.size()));
    const auto width = [&](std::size_t bytes)
    {
        SIZE size;
        GetTextExtentPoint32(hdc, state.text.c_str(), static_cast<int>(bytes), &size);
        return size.cx;
    };
    const std::size_t start = SelectionStart(state);
    const std::size_t end = SelectionEnd(state);
    if (state.focused && start != end)
    {
        // The selected part is painted a second time over the finished line, placed by the widths
        // of the text before its two ends.
        const RECT selection{left + width(start), top, left + width(end), top + metrics.tmHeight};
        FillColour(hdc, selection, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        TextOut(hdc, selection.left, top, state.text.c_str() + start, static_cast<int>(end - start));
    }
    if (state.focused && state.caretShown)
    {
        const int x = left + width(state.caret);
        FillColour(hdc, RECT{x, top, x + 1, top + metrics.tmHeight}, GetSysColor(COLOR_WINDOWTEXT));
    }
    SelectObject(hdc, previous);
    EndPaint(hwnd, &paint);
}

LRESULT EditProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find no state and go to
    // DefWindowProc.
    EditState* const state = message == WM_NCCREATE ? &Edits::Create(hwnd) : Edits::Find(hwnd);
    if (state == nullptr)
    {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    switch (message)
    {
    case WM_NCCREATE:
    {
        const auto* const create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // Set directly, without Changed or NotifyChange, so creation sends no EN_UPDATE or
        // EN_CHANGE.
        state->text = create != nullptr && create->lpszName != nullptr ? create->lpszName : "";
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_NCDESTROY:
        Edits::Remove(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        if (lParam != 0)
        {
            InvalidateRect(hwnd, nullptr, 0);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(ControlFont(state->font));
    case WM_SETTEXT:
        SetText(hwnd, *state, reinterpret_cast<const char*>(lParam));
        NotifyChange(hwnd);
        return 1;
    case EM_SETSEL:
    {
        const auto start = static_cast<std::int64_t>(static_cast<std::int32_t>(wParam));
        const auto end = static_cast<std::int64_t>(static_cast<std::int32_t>(lParam));
        // A negative start only drops the selection; 0 and -1 select everything. The caret goes to
        // end, so a start larger than end is allowed.
        if (start < 0)
        {
            state->anchor = state->caret;
        }
        else
        {
            state->anchor = Snap(state->text, static_cast<std::size_t>(start));
            state->caret = end < 0 ? state->text.size() : Snap(state->text, static_cast<std::size_t>(end));
        }
        ShowCaretPosition(hwnd, *state);
        InvalidateRect(hwnd, nullptr, 0);
        return 0;
    }
    case EM_GETSEL:
    {
        const auto start = static_cast<DWORD>(SelectionStart(*state));
        const auto end = static_cast<DWORD>(SelectionEnd(*state));
        if (wParam != 0)
        {
            *reinterpret_cast<DWORD*>(wParam) = start;
        }
        if (lParam != 0)
        {
            *reinterpret_cast<DWORD*>(lParam) = end;
        }
        // Two 16-bit halves cannot hold larger offsets, so they stop at 65535; the pointers above
        // receive the full values.
        return MAKELPARAM(static_cast<int>(std::min<DWORD>(start, 0xFFFF)),
                          static_cast<int>(std::min<DWORD>(end, 0xFFFF)));
    }
    case EM_SETREADONLY:
        state->readOnly = wParam != 0;
        InvalidateRect(hwnd, nullptr, 0);
        return 1;
    case WM_CHAR:
        OnChar(hwnd, *state, wParam);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(hwnd, *state, wParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    {
        SetFocus(hwnd);
        // Taking the focus sends EN_SETFOCUS, and the parent may destroy the control there, so the
        // state is looked up again.
        EditState* const live = Edits::Find(hwnd);
        if (live == nullptr)
        {
            return 0;
        }
        const bool shift = (wParam & MK_SHIFT) != 0;
        MoveCaret(hwnd, *live,
                  OffsetAt(hwnd, *live, static_cast<std::int16_t>(LOWORD(static_cast<WPARAM>(lParam)))),
                  shift);
        live->selecting = true;
        // The capture keeps mouse moves coming from outside the window; x can then be negative,
        // hence the signed cast in WM_MOUSEMOVE.
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->selecting)
        {
            MoveCaret(hwnd, *state,
                      OffsetAt(hwnd, *state, static_cast<std::int16_t>(LOWORD(static_cast<WPARAM>(lParam)))),
                      true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->selecting)
        {
            // The selecting flag is cleared in WM_CAPTURECHANGED, which follows this call, so a
            // capture taken by another window ends the drag the same way.
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        state->selecting = false;
        return 0;
    case WM_SETFOCUS:
        state->focused = true;
        state->caretShown = true;
        SetTimer(hwnd, kCaretTimer, kCaretBlinkMs, nullptr);
        InvalidateRect(hwnd, nullptr, 0);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        state->caretShown = false;
        KillTimer(hwnd, kCaretTimer);
        InvalidateRect(hwnd, nullptr, 0);
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_TIMER:
        if (wParam == kCaretTimer)
        {
            state->caretShown = !state->caretShown;
            InvalidateRect(hwnd, nullptr, 0);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SIZE:
        // A wider field may fit more text, so the scroll limit is worked out again.
        ShowCaretPosition(hwnd, *state);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so the erase is reported as done.
        return 1;
    case WM_PAINT:
        Paint(hwnd, *state);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
} // namespace

void RegisterEditClass()
{
    RegisterControlClass(WC_EDIT, &EditProcedure, 0);
}
} // namespace wl::detail
