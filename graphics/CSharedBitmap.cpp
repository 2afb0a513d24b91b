/*
 * Bitmap objects on one reference-counted holder: sharing makes a new object on the same holder,
 * and the count reported is the holder's.
 */
#include "graphics/CSharedBitmap.h"

namespace Orvik::Graphics
{
CSharedBitmap::CSharedBitmap(wl::HBITMAP bitmap) : CBitmap(bitmap) {}

CSharedBitmap::CSharedBitmap(CSharedHandle* holder) : CBitmap(holder)
{
    if (m_holder != nullptr)
    {
        m_holder->GetChangeNotifier().Notify();
    }
}

ISharedBitmap* CSharedBitmap::Share() const
{
    // Without a holder the result is a new object on a null handle, not null.
    return m_holder != nullptr ? new CSharedBitmap(m_holder) : new CSharedBitmap(wl::HBITMAP{});
}

ISharedBitmap* CSharedBitmap::Share()
{
    // The cast selects the const overload; a plain call would recurse without end.
    return static_cast<const CSharedBitmap*>(this)->Share();
}

int CSharedBitmap::GetRefCount() const
{
    return m_holder != nullptr ? m_holder->GetRefCount() : 0;
}
} // namespace Orvik::Graphics
