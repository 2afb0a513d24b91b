/*
 * Keeps a control's unscaled font and its DPI-scaled copy in step with the window. Apply and
 * SetFont push a font to the window, while GetFont first asks the window and adopts a font it did
 * not set itself. The last applied handle tells the two cases apart. Font objects must outlive the
 * window's use of their handles, which fixes the order of replacement.
 */
#include "gui/controls/CNativeFontHolder.h"

#include "graphics/CFont.h"
#include "graphics/CFontDescription.h"
#include "graphics/DefaultFont.h"
#include "graphics/IFont.h"
#include "graphics/NativeFonts.h"
#include "gui/DpiScaling.h"
#include "gui/INativeEvent.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"

namespace Orvik::GUI::Widgets
{
CNativeFontHolder::CNativeFontHolder() = default;

CNativeFontHolder::~CNativeFontHolder() = default;

void CNativeFontHolder::Apply(wl::HWND window)
{
    if (window == nullptr)
    {
        return;
    }
    if (m_chosen == nullptr)
    {
        m_chosen.reset(Graphics::GetDefaultFont().Clone());
    }
    // The control keeps drawing with the previous font until it has the new
    // one, so that font goes only afterwards.
    std::unique_ptr<Graphics::IFont> previous = std::move(m_scaled);
    m_scaled.reset(CreateScaledFont(window, *m_chosen));
    // Without a scaled copy the control draws with the chosen font itself.
    m_applied = (m_scaled != nullptr ? m_scaled : m_chosen)->GetHandle();
    wl::SendMessage(window, wl::WM_SETFONT, reinterpret_cast<wl::WPARAM>(m_applied), 0);
}

void CNativeFontHolder::SetFont(const Graphics::IFont& font, wl::HWND window)
{
    // The control may be drawing with this very object, so it is held until Apply has sent the new
    // handle.
    std::unique_ptr<Graphics::IFont> previous = std::move(m_chosen);
    m_chosen.reset(font.Clone());
    Apply(window);
}

Graphics::IFont* CNativeFontHolder::GetFont(wl::HWND window)
{
    if (window == nullptr)
    {
        return m_chosen.get();
    }
    const auto current = reinterpret_cast<wl::HFONT>(wl::SendMessage(window, wl::WM_GETFONT, 0, 0));
    // A null answer means the system font, which has no handle to describe; the font chosen so far
    // stands.
    if (current == nullptr || (current == m_applied && m_chosen != nullptr))
    {
        return m_chosen.get();
    }
    // A copy of the window's font: the window keeps owning its own.
    Graphics::CFontDescription description;
    Graphics::DescribeNativeFont(current, description);
    auto windowFont = std::make_unique<Graphics::CFont>(description);
    std::unique_ptr<Graphics::IFont> unscaled(CreateUnscaledFont(window, *windowFont));
    if (unscaled != nullptr)
    {
        m_chosen = std::move(unscaled);
        m_scaled = std::move(windowFont);
    }
    else
    {
        m_chosen = std::move(windowFont);
        m_scaled.reset();
    }
    // Remembering the window's own handle lets the next call return the adopted font without
    // describing it again.
    m_applied = current;
    return m_chosen.get();
}
} // namespace Orvik::GUI::Widgets
