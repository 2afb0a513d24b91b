/*
 * Walks a fixed list of formats through the COM enumerator interface. Each enumerator has its own
 * copy of the list and its own position, so clones advance independently.
 */
#include "windowing/dnd/FormatEnumerator.h"

#include <algorithm>

namespace wl
{
namespace
{
class FormatEnumerator final : public IEnumFORMATETC
{
public:
    FormatEnumerator(std::vector<FORMATETC> formats, std::size_t position)
        : m_formats(std::move(formats)), m_position(position)
    {
    }

    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }

    // Copies up to count entries and moves on. With three formats, Next(2) gives two and S_OK; a
    // second Next(2) gives one and S_FALSE.
    HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) override
    {
        if (formats == nullptr && count > 0)
        {
            return E_POINTER;
        }
        ULONG copied = 0;
        for (; copied < count && m_position < m_formats.size(); ++copied, ++m_position)
        {
            formats[copied] = m_formats[m_position];
        }
        if (fetched != nullptr)
        {
            *fetched = copied;
        }
        return copied == count ? S_OK : S_FALSE;
    }

    HRESULT Skip(ULONG count) override
    {
        // Cannot wrap, since the position never passes the size. At position 2 of 3, Skip(5) has
        // one left, stops at 3 and returns S_FALSE.
        const std::size_t left = m_formats.size() - m_position;
        m_position += std::min<std::size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }

    HRESULT Reset() override
    {
        m_position = 0;
        return S_OK;
    }

    HRESULT Clone(IEnumFORMATETC** clone) override
    {
        if (clone == nullptr)
        {
            return E_POINTER;
        }
        *clone = new FormatEnumerator(m_formats, m_position);
        return S_OK;
    }

private:
    // Private, so that an enumerator is destroyed only through Release.
    ~FormatEnumerator() override = default;

    std::vector<FORMATETC> m_formats;
    std::size_t m_position;
    // Starts at one: the reference of whoever created or cloned it.
    ULONG m_references = 1;
};
} // namespace

IEnumFORMATETC* CreateFormatEnumerator(std::vector<FORMATETC> formats)
{
    return new FormatEnumerator(std::move(formats), 0);
}
} // namespace wl
