/*
 * Implements a data object as a list of entries, each pairing a format with a global memory block
 * that the object owns. SetData fills the list, QueryGetData decides whether a request can be met,
 * and GetData relies on that answer before it copies a block out. Entries are looked up by
 * clipboard format alone. The blocks are released when replaced or when the last reference goes.
 */
#include "windowing/dnd/DataObject.h"

#include "windowing/dnd/FormatEnumerator.h"
#include "windowing/dnd/Ole.h"

#include <vector>

namespace wl
{
namespace
{
class DataObject final : public IDataObject
{
public:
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

    HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) override
    {
        if (format == nullptr || medium == nullptr)
        {
            return DV_E_FORMATETC;
        }
        *medium = STGMEDIUM{};
        // Success here also guarantees that Find below returns an entry, so its result is used
        // without a null check.
        const HRESULT found = QueryGetData(format);
        if (found != S_OK)
        {
            return found;
        }
        // The caller gets a block of its own and must release it; later SetData calls do not
        // affect it.
        const HANDLE copy = OleDuplicateData(Find(format->cfFormat)->medium.hGlobal, format->cfFormat, 0);
        if (copy == nullptr)
        {
            return E_OUTOFMEMORY;
        }
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = static_cast<HGLOBAL>(copy);
        return S_OK;
    }

    HRESULT GetDataHere(const FORMATETC*, STGMEDIUM*) override { return STG_E_MEDIUMFULL; }

    HRESULT QueryGetData(const FORMATETC* format) override
    {
        if (format == nullptr)
        {
            return DV_E_FORMATETC;
        }
        if ((format->dwAspect & DVASPECT_CONTENT) == 0)
        {
            return DV_E_DVASPECT;
        }
        // tymed is a set of flags: a request that lists several media passes as long as global
        // memory is among them.
        if ((format->tymed & TYMED_HGLOBAL) == 0)
        {
            return DV_E_TYMED;
        }
        return Find(format->cfFormat) != nullptr ? S_OK : DV_E_FORMATETC;
    }

    HRESULT GetCanonicalFormatEtc(const FORMATETC* format, FORMATETC* canonical) override
    {
        if (format == nullptr || canonical == nullptr)
        {
            return E_POINTER;
        }
        *canonical = *format;
        // Lookups ignore the target device, so the answer drops it and reports the format as
        // otherwise the same.
        canonical->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }

    HRESULT SetData(const FORMATETC* format, STGMEDIUM* medium, BOOL release) override
    {
        if (format == nullptr || medium == nullptr)
        {
            return E_POINTER;
        }
        if (medium->tymed != TYMED_HGLOBAL || medium->hGlobal == nullptr)
        {
            return DV_E_TYMED;
        }
        // The new medium is made ready before the list is touched, so a failed copy leaves the old
        // data in place. With release set the object takes over the caller's medium; on an error
        // return it still belongs to the caller.
        STGMEDIUM kept;
        kept.tymed = TYMED_HGLOBAL;
        if (release != 0)
        {
            kept = *medium;
        }
        else
        {
            kept.hGlobal = static_cast<HGLOBAL>(OleDuplicateData(medium->hGlobal, format->cfFormat, 0));
            if (kept.hGlobal == nullptr)
            {
                return E_OUTOFMEMORY;
            }
        }
        Entry* existing = Find(format->cfFormat);
        if (existing != nullptr)
        {
            // The old block is freed before its handle is overwritten. The entry keeps its place
            // and its stored format.
            ReleaseStgMedium(&existing->medium);
            existing->medium = kept;
            return S_OK;
        }
        FORMATETC stored = *format;
        // The device pointer refers to the caller's memory, which may not last as long as the
        // entry. The medium type is narrowed to the one actually held.
        stored.ptd = nullptr;
        stored.tymed = TYMED_HGLOBAL;
        m_entries.push_back(Entry{stored, kept});
        return S_OK;
    }

    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override
    {
        if (formats == nullptr)
        {
            return E_POINTER;
        }
        if (direction != DATADIR_GET)
        {
            *formats = nullptr;
            return E_NOTIMPL;
        }
        // The enumerator gets a snapshot, so formats added later do not show up in it.
        std::vector<FORMATETC> offered;
        for (const Entry& entry : m_entries)
        {
            offered.push_back(entry.format);
        }
        *formats = CreateFormatEnumerator(std::move(offered));
        return S_OK;
    }

private:
    struct Entry
    {
        FORMATETC format;
        STGMEDIUM medium;
    };

    // Private, so outside code ends the object through Release and not by delete.
    ~DataObject() override
    {
        for (Entry& entry : m_entries)
        {
            ReleaseStgMedium(&entry.medium);
        }
    }

    // The pointer leads into the vector and is valid until the next push_back, so callers use it
    // at once and do not keep it.
    Entry* Find(UINT format)
    {
        for (Entry& entry : m_entries)
        {
            if (entry.format.cfFormat == format)
            {
                return &entry;
            }
        }
        return nullptr;
    }

    std::vector<Entry> m_entries;
    ULONG m_references = 1;
};
} // namespace

IDataObject* CreateDataObject()
{
    return new DataObject;
}
} // namespace wl
