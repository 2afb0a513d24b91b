/*
 * Passes both ways of giving up ownership on to the shared holder; without a holder there is
 * nothing to give up.
 */
#include "graphics/CBitmapAdapter.h"

namespace Orvik::Graphics
{
void CBitmapAdapter::ReleaseOwnership()
{
    if (m_holder != nullptr)
    {
        m_holder->ReleaseOwnership();
    }
}

wl::HBITMAP CBitmapAdapter::Detach()
{
    return m_holder != nullptr ? reinterpret_cast<wl::HBITMAP>(m_holder->Detach()) : nullptr;
}
} // namespace Orvik::Graphics
