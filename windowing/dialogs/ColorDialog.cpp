/*
 * Runs a modal colour picker with a hue and saturation field, a value bar, a preview and three
 * edits for red, green and blue. ChooseColor keeps a DialogState on its stack, passes its address
 * to the window at creation and runs the dialog loop until the state is marked done; the window
 * procedure finds the state through GWLP_USERDATA. Mouse picks change the HSV form and derive the
 * RGB colour from it, while typing does the reverse. Both then repaint and tell the hook. The
 * caller's record receives the colour on acceptance alone.
 */
#include "windowing/dialogs/ColorDialog.h"

#include "windowing/controls/CommonControls.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/controls/ControlSupport.h"
#include "windowing/core/Focus.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/Messages.h"
#include "windowing/core/MouseInput.h"
#include "windowing/core/Styles.h"
#include "windowing/core/SysColors.h"
#include "windowing/core/UpdateRegion.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "windowing/dialogs/DialogLoop.h"
#include "windowing/dialogs/MessageBox.h"
#include "windowing/gdi/Brushes.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"
#include "windowing/gdi/Painting.h"
#include "windowing/gdi/TextDrawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace wl
{
namespace
{
constexpr const char* kDialogClass = "wlColorDialog";
constexpr int kClientWidth = 300;
constexpr int kClientHeight = 260;
// Client rectangles of the drawn parts (the dialog is laid out in pixels).
constexpr RECT kField{10, 10, 190, 160};
constexpr RECT kValueBar{200, 10, 220, 160};
constexpr RECT kPreview{230, 10, 290, 160};
// Side of one square of the field: 180 by 150 pixels give 30 columns and 25 rows without a
// remainder.
constexpr int kCell = 6;
constexpr int kEditTop = 172;
constexpr int kButtonTop = 222;

// Kept beside the RGB colour because RGB cannot hold it fully: at value 0 every hue gives the same
// black, and a grey has no hue to recover.
struct Hsv
{
    double hue = 0;        // [0, 360)
    double saturation = 0; // [0, 1]
    double value = 0;      // [0, 1]
};

// Splits the hue circle into six sectors of 60 degrees, each with one full channel, one partial
// and one at the base. Hue 30 at full saturation and value gives sector 0.5, chroma 1 and second
// 0.5, thus RGB(255, 128, 0).
COLORREF FromHsv(const Hsv& hsv)
{
    const double chroma = hsv.value * hsv.saturation;
    const double sector = hsv.hue / 60.0;
    // Rises from 0 to chroma across even sectors and falls back across odd ones, so neighbouring
    // sectors meet without a jump.
    const double second = chroma * (1 - std::fabs(std::fmod(sector, 2.0) - 1));
    double red = 0;
    double green = 0;
    double blue = 0;
    switch (static_cast<int>(sector) % 6)
    {
    case 0:
        red = chroma, green = second;
        break;
    case 1:
        red = second, green = chroma;
        break;
    case 2:
        green = chroma, blue = second;
        break;
    case 3:
        green = second, blue = chroma;
        break;
    case 4:
        red = second, blue = chroma;
        break;
    default:
        red = chroma, blue = second;
        break;
    }
    // Added to all three channels, this lifts the strongest one to exactly the value and the
    // weakest to value minus chroma.
    const double base = hsv.value - chroma;
    const auto byte = [base](double part) { return static_cast<int>(std::lround((part + base) * 255)); };
    return RGB(byte(red), byte(green), byte(blue));
}

// Inverse of FromHsv up to rounding. The strongest channel picks the third of the circle, and the
// difference of the other two gives the offset within it: pure blue yields 4, which is 240
// degrees.
Hsv ToHsv(COLORREF colour)
{
    const double red = GetRValue(colour) / 255.0;
    const double green = GetGValue(colour) / 255.0;
    const double blue = GetBValue(colour) / 255.0;
    const double high = std::max({red, green, blue});
    const double chroma = high - std::min({red, green, blue});
    Hsv hsv;
    hsv.value = high;
    // Black would divide by zero, so its saturation is set to 0.
    hsv.saturation = high > 0 ? chroma / high : 0;
    // A grey has equal channels and no hue; it keeps the default of 0.
    if (chroma > 0)
    {
        double hue = high == red ? std::fmod((green - blue) / chroma, 6.0)
                                 : (high == green ? (blue - red) / chroma + 2 : (red - green) / chroma + 4);
        // Adding 360 brings negative hues into range: RGB(255, 0, 255) gives -1, then -60, then
        // 300.
        hsv.hue = std::fmod(hue * 60 + 360, 360);
    }
    return hsv;
}

// Lives on the stack of ChooseColor, so the window must not reach it once that function returns.
// The fields current and hsv describe the same colour, and each change has to update both.
struct DialogState
{
    CHOOSECOLOR* record = nullptr;
    COLORREF current = 0;
    Hsv hsv;
    HWND edits[3] = {nullptr, nullptr, nullptr};
    // Set while the dialog writes the edits itself, so their notifications
    // are not taken for the user's.
    bool updatingEdits = false;
    // The control id of the part being dragged, IDC_COLOR_FIELD or IDC_COLOR_VALUE, or 0 for none.
    // PickAt also passes it to the hook.
    int dragging = 0;
    bool done = false;
    bool accepted = false;
};

DialogState* StateOf(HWND dialog)
{
    return reinterpret_cast<DialogState*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
}

bool Inside(const RECT& rect, POINT point)
{
    // Right and bottom edges are outside, as usual for a RECT: x = 190 no longer belongs to
    // kField.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

void ShowInEdits(DialogState& state)
{
    state.updatingEdits = true;
    const int parts[3] = {GetRValue(state.current), GetGValue(state.current), GetBValue(state.current)};
    for (int index = 0; index < 3; ++index)
    {
        SetWindowText(state.edits[index], std::to_string(parts[index]).c_str());
    }
    state.updatingEdits = false;
}

// Tells the hook about a change the user made.
void NotifyHook(HWND dialog, const DialogState& state, int control, WORD code, HWND from)
{
    // The flag and the pointer are both required. The new colour is already in the state at this
    // point, so the hook can read it with GetChooseColorCurrent; its answer is ignored.
    if ((state.record->Flags & CC_ENABLEHOOK) != 0 && state.record->lpfnHook != nullptr)
    {
        state.record->lpfnHook(dialog, WM_COMMAND, MAKEWPARAM(control, code), reinterpret_cast<LPARAM>(from));
    }
}

// Turns a mouse position into a colour for the part where the drag began. Positions outside that
// part are clamped to its edge, so a drag can run past the border and still reach the extremes.
void PickAt(HWND dialog, DialogState& state, POINT point)
{
    if (state.dragging == IDC_COLOR_FIELD)
    {
        const int x = std::clamp(static_cast<int>(point.x), static_cast<int>(kField.left),
                                 static_cast<int>(kField.right) - 1);
        const int y = std::clamp(static_cast<int>(point.y), static_cast<int>(kField.top),
                                 static_cast<int>(kField.bottom) - 1);
        // The hue divides by the full width, so x = 100 gives 180 and the last column, 189, gives
        // 358; 360 would repeat the red of 0.
        state.hsv.hue = 360.0 * (x - kField.left) / (kField.right - kField.left);
        // The height is reduced by one so that the last row, y = 159, gives exactly 0 and the
        // first row exactly 1.
        state.hsv.saturation = 1.0 - static_cast<double>(y - kField.top) / (kField.bottom - kField.top - 1);
        // On black a pick would show nothing: the field then picks at full value.
        if (state.hsv.value == 0)
        {
            state.hsv.value = 1;
        }
    }
    else
    {
        const int y = std::clamp(static_cast<int>(point.y), static_cast<int>(kValueBar.top),
                                 static_cast<int>(kValueBar.bottom) - 1);
        state.hsv.value =
            1.0 - static_cast<double>(y - kValueBar.top) / (kValueBar.bottom - kValueBar.top - 1);
    }
    const COLORREF picked = FromHsv(state.hsv);
    // Different positions can round to the same colour, for example along the bottom row, where
    // saturation is 0. The HSV change is kept, but nothing is repainted or reported.
    if (picked == state.current)
    {
        return;
    }
    state.current = picked;
    ShowInEdits(state);
    // The whole dialog is invalidated because the value bar and the preview follow the colour too.
    // The last argument asks for no background erase.
    InvalidateRect(dialog, nullptr, 0);
    NotifyHook(dialog, state, state.dragging, 0, nullptr);
}

void EditChanged(HWND dialog, DialogState& state, int control, HWND edit)
{
    std::string text(8, '\0');
    // The string is cut to the length actually read, so the padding zeros do not reach the number
    // check below.
    text.resize(static_cast<std::size_t>(GetWindowText(edit, text.data(), static_cast<int>(text.size()))));
    int part = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), part);
    // The whole text must be a number from 0 to 255. An empty text, "12a" or "300" is ignored and
    // the last valid colour stays, so the user can go on typing.
    if (error != std::errc() || end != text.data() + text.size() || part < 0 || part > 255)
    {
        return;
    }
    int parts[3] = {GetRValue(state.current), GetGValue(state.current), GetBValue(state.current)};
    // The edits have consecutive ids in the order red, green, blue, as CreateDialogWindow assigns
    // them, so the difference is the index of the part.
    parts[control - IDC_COLOR_RED] = part;
    state.current = RGB(parts[0], parts[1], parts[2]);
    // The edits are not rewritten here, since that would replace the text the user is typing.
    state.hsv = ToHsv(state.current);
    InvalidateRect(dialog, nullptr, 0);
    NotifyHook(dialog, state, control, EN_CHANGE, edit);
}

void Paint(HWND dialog, const DialogState& state)
{
    PAINTSTRUCT paint;
    const HDC hdc = BeginPaint(dialog, &paint);
    for (int y = kField.top; y < kField.bottom; y += kCell)
    {
        for (int x = kField.left; x < kField.right; x += kCell)
        {
            Hsv cell;
            cell.hue = 360.0 * (x - kField.left) / (kField.right - kField.left);
            cell.saturation = 1.0 - static_cast<double>(y - kField.top) / (kField.bottom - kField.top);
            // The field is drawn at full value whatever the current one is, so it stays readable
            // when the chosen colour is dark.
            cell.value = 1.0;
            detail::FillColour(hdc,
                               RECT{x, y, std::min(x + kCell, static_cast<int>(kField.right)),
                                    std::min(y + kCell, static_cast<int>(kField.bottom))},
                               FromHsv(cell));
        }
    }
    for (int y = kValueBar.top; y < kValueBar.bottom; y += 2)
    {
        // The bar shows the current hue and saturation at falling value, in 75 strips of 2 pixels
        // from 1.0 at the top to about 0.01 at the bottom.
        Hsv shade = state.hsv;
        shade.value = 1.0 - static_cast<double>(y - kValueBar.top) / (kValueBar.bottom - kValueBar.top);
        detail::FillColour(hdc, RECT{kValueBar.left, y, kValueBar.right, y + 2}, FromHsv(shade));
    }
    detail::FillColour(hdc, kPreview, state.current);
    detail::FrameRectangle(hdc, kPreview, GetSysColor(COLOR_WINDOWTEXT));
    SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    const char* const labels[3] = {"R", "G", "B"};
    for (int index = 0; index < 3; ++index)
    {
        // Labels start at x = 10, 105 and 200, each 14 pixels left of its edit.
        TextOut(hdc, 10 + index * 95, kEditTop + 4, labels[index], 1);
    }
    EndPaint(dialog, &paint);
}

LRESULT DialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        // The state pointer passed to CreateWindowEx is stored here, so that the messages that
        // follow during creation already find it.
        SetWindowLongPtr(hwnd, GWLP_USERDATA,
                         reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams));
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    DialogState* const state = StateOf(hwnd);
    // Holds for messages before WM_NCCREATE and again once ChooseColor has cleared the pointer;
    // these get the default handling.
    if (state == nullptr)
    {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    switch (message)
    {
    case WM_COMMAND:
    {
        const int control = LOWORD(wParam);
        if (control == IDOK || control == IDCANCEL)
        {
            state->accepted = control == IDOK;
            // This merely marks the end. ChooseColor destroys the window after its loop has
            // returned.
            state->done = true;
        }
        else if (control >= IDC_COLOR_RED && control <= IDC_COLOR_BLUE && HIWORD(wParam) == EN_CHANGE &&
                 !state->updatingEdits)
        {
            EditChanged(hwnd, *state, control, reinterpret_cast<HWND>(lParam));
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    {
        // The casts to short keep the sign: with the mouse captured, a point left of the client
        // area arrives as 0xFFFB and must become -5, not 65531.
        const POINT point{static_cast<short>(LOWORD(static_cast<std::uint64_t>(lParam))),
                          static_cast<short>(HIWORD(static_cast<std::uint64_t>(lParam)))};
        // The part is fixed at the press, so a drag that begins in the field does not switch to
        // the bar when it crosses it.
        state->dragging =
            Inside(kField, point) ? IDC_COLOR_FIELD : (Inside(kValueBar, point) ? IDC_COLOR_VALUE : 0);
        if (state->dragging != 0)
        {
            // The capture keeps moves and the release coming here while the mouse is outside the
            // dialog.
            SetCapture(hwnd);
            PickAt(hwnd, *state, point);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->dragging != 0)
        {
            PickAt(hwnd, *state,
                   POINT{static_cast<short>(LOWORD(static_cast<std::uint64_t>(lParam))),
                         static_cast<short>(HIWORD(static_cast<std::uint64_t>(lParam)))});
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->dragging != 0)
        {
            state->dragging = 0;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // The capture can also be taken away without a button release; a drag left set would make
        // later moves pick colours.
        state->dragging = 0;
        return 0;
    case WM_CLOSE:
        // The accepted flag stays false, so closing the window counts as cancelling.
        state->done = true;
        return 0;
    case WM_PAINT:
        Paint(hwnd, *state);
        return 0;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HMENU ControlId(int id)
{
    // CreateWindowEx takes a child's id through its menu parameter; the detour through intptr_t
    // widens the int to pointer size first.
    return reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id));
}

HWND CreateDialogWindow(HWND owner, DialogState& state)
{
    WNDCLASSEX dialogClass;
    dialogClass.lpfnWndProc = &DialogProcedure;
    dialogClass.lpszClassName = kDialogClass;
    dialogClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    // A class registered before fails quietly and stays.
    RegisterClassEx(&dialogClass);
    constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT frame{0, 0, kClientWidth, kClientHeight};
    // Grows the client size by the caption and borders, because the layout constants are client
    // coordinates.
    AdjustWindowRectEx(&frame, style, 0, 0);
    // Without an owner the dialog is centred in this fixed area. With an owner from 100 to 900 and
    // a width of 320, the left edge is (100 + 900 - 320) / 2 = 340, leaving 240 on each side.
    RECT area{0, 0, 800, 600};
    if (owner != nullptr)
    {
        GetWindowRect(owner, &area);
    }
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const HWND dialog =
        CreateWindowEx(0, kDialogClass, "Colour", style, (area.left + area.right - width) / 2,
                       (area.top + area.bottom - height) / 2, width, height, owner, nullptr, nullptr, &state);
    if (dialog == nullptr)
    {
        return nullptr;
    }
    for (int index = 0; index < 3; ++index)
    {
        state.edits[index] =
            CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 24 + index * 95, kEditTop, 56,
                           22, dialog, ControlId(IDC_COLOR_RED + index), nullptr, nullptr);
    }
    CreateWindowEx(0, "Button", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 120, kButtonTop, 80, 26,
                   dialog, ControlId(IDOK), nullptr, nullptr);
    CreateWindowEx(0, "Button", "Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 210, kButtonTop, 80, 26,
                   dialog, ControlId(IDCANCEL), nullptr, nullptr);
    // Needs all three edit handles and the starting colour, which ChooseColor sets before this
    // call.
    ShowInEdits(state);
    return dialog;
}
} // namespace

BOOL ChooseColor(CHOOSECOLOR* record)
{
    if (record == nullptr)
    {
        return 0;
    }
    InitCommonControls();
    DialogState state;
    state.record = record;
    // The mask keeps the three colour bytes. Without CC_RGBINIT the dialog starts at black and
    // ignores rgbResult.
    state.current = (record->Flags & CC_RGBINIT) != 0 ? record->rgbResult & 0xFFFFFFu : 0;
    state.hsv = ToHsv(state.current);
    const HWND owner = detail::TopLevelOf(record->hwndOwner);
    const HWND dialog = CreateDialogWindow(owner, state);
    if (dialog == nullptr)
    {
        return 0;
    }
    // An owner that was already disabled is not touched, so it is not enabled by mistake at the
    // end.
    const bool disable = owner != nullptr && IsWindowEnabled(owner) != 0;
    if (disable)
    {
        EnableWindow(owner, 0);
    }
    ShowWindow(dialog, SW_SHOW);
    SetFocus(dialog);
    detail::RunDialogLoop(dialog, state.done,
                          [&](UINT key)
                          {
                              // Return accepts; another key that the loop reports here cancels.
                              state.accepted = key == VK_RETURN;
                              state.done = true;
                          });
    // The owner may have been destroyed while the loop ran. It is enabled before the dialog goes,
    // as is usual for modal windows, since a disabled window is no fit target for the returning
    // activation.
    if (disable && IsWindow(owner) != 0)
    {
        EnableWindow(owner, 1);
    }
    if (IsWindow(dialog) != 0)
    {
        // Clearing the pointer first makes the messages sent during destruction take the default
        // path instead of using the state.
        SetWindowLongPtr(dialog, GWLP_USERDATA, 0);
        DestroyWindow(dialog);
    }
    // The loop can return without done being set; that counts as cancelled, and the caller's
    // record stays unchanged.
    if (!state.done || !state.accepted)
    {
        return 0;
    }
    record->rgbResult = state.current;
    return 1;
}

COLORREF GetChooseColorCurrent(HWND dialog)
{
    char name[32] = "";
    // The class is checked before the user data is read, because in a window of another class that
    // value would not point to a DialogState. The answer 0 is also the colour black.
    if (GetClassName(dialog, name, sizeof(name)) == 0 || std::string(name) != kDialogClass)
    {
        return 0;
    }
    const DialogState* const state = StateOf(dialog);
    return state != nullptr ? state->current : 0;
}
} // namespace wl
