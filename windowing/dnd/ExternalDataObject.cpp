/*
 * Presents the data another program is dragging as an IDataObject. The offered targets are fixed
 * at construction and mapped to clipboard formats, which answer queries and enumeration without
 * any transfer. GetData checks the request, gets the block through Block, which fetches, converts
 * and remembers it, and hands the caller a duplicate. The object is read-only and deletes itself
 * with its last reference.
 */
#include "windowing/dnd/ExternalDataObject.h"

#include "windowing/dnd/FormatEnumerator.h"
#include "windowing/dnd/Ole.h"
#include "system/platform/clipboard/ClipboardStore.h"
#include "system/platform/clipboard/GlobalMemory.h"
#include "system/platform/clipboard/ITransferBackend.h"
#include "system/platform/clipboard/TargetMapping.h"

#include <algorithm>

namespace wl
{
ExternalDataObject* ExternalDataObject::ForCurrentDrag()
{
    // Without a back-end the object is still valid but offers no formats, so callers need no null
    // check.
    ITransferBackend* const backend = TransferBackend();
    return new ExternalDataObject(backend != nullptr ? backend->ExternalDragTargets()
                                                     : std::vector<std::string>());
}

// m_formats is computed from the member, as the parameter has been moved from by then. This
// depends on m_targets being declared before m_formats.
ExternalDataObject::ExternalDataObject(std::vector<std::string> targets)
    : m_targets(std::move(targets)), m_formats(FormatsOfTargets(m_targets))
{
}

ExternalDataObject::~ExternalDataObject()
{
    for (const Fetched& fetched : m_fetched)
    {
        // Only the kept blocks are freed here; the duplicates given out by GetData belong to their
        // callers.
        GlobalFree(fetched.block);
    }
}

ULONG ExternalDataObject::AddRef()
{
    return ++m_references;
}

ULONG ExternalDataObject::Release()
{
    const ULONG left = --m_references;
    if (left == 0)
    {
        delete this;
    }
    return left;
}

// Looks in the kept blocks first, then in the known failures, and only then asks the back-end. The
// handle returned stays owned by this object.
HGLOBAL ExternalDataObject::Block(UINT format)
{
    for (const Fetched& fetched : m_fetched)
    {
        if (fetched.format == format)
        {
            return fetched.block;
        }
    }
    ITransferBackend* const backend = TransferBackend();
    if (backend == nullptr || std::find(m_failed.begin(), m_failed.end(), format) != m_failed.end())
    {
        return nullptr;
    }
    // A format can have several target names. They are tried in mapping order, skipping those the
    // other program did not offer, until one is fetched, converts and fits into a global block.
    for (const std::string& target : TargetsOfFormat(format))
    {
        if (std::find(m_targets.begin(), m_targets.end(), target) == m_targets.end())
        {
            continue;
        }
        std::vector<BYTE> bytes;
        std::vector<BYTE> block;
        if (backend->FetchDragTarget(target, bytes) && BlockFromTarget(format, target, bytes, block))
        {
            const HGLOBAL handle = GlobalFromBytes(block.data(), block.size());
            if (handle != nullptr)
            {
                m_fetched.push_back(Fetched{format, handle});
                return handle;
            }
        }
    }
    // Remembered so that a repeated request does not wait for the same failing fetch again.
    m_failed.push_back(format);
    return nullptr;
}

HRESULT ExternalDataObject::GetData(const FORMATETC* format, STGMEDIUM* medium)
{
    if (format == nullptr || medium == nullptr)
    {
        return DV_E_FORMATETC;
    }
    *medium = STGMEDIUM{};
    // Checked before Block, so an unsupported aspect, medium or format costs no transfer.
    const HRESULT offered = QueryGetData(format);
    if (offered != S_OK)
    {
        return offered;
    }
    const HGLOBAL block = Block(format->cfFormat);
    if (block == nullptr)
    {
        return DV_E_FORMATETC;
    }
    // The caller frees what it receives, so it gets a copy and the kept block stays good for the
    // next request.
    const HANDLE copy = OleDuplicateData(block, format->cfFormat, 0);
    if (copy == nullptr)
    {
        return E_OUTOFMEMORY;
    }
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = static_cast<HGLOBAL>(copy);
    return S_OK;
}

HRESULT ExternalDataObject::GetDataHere(const FORMATETC*, STGMEDIUM*)
{
    return STG_E_MEDIUMFULL;
}

// Tests bits, not equality: a request for TYMED_HGLOBAL | TYMED_ISTREAM passes, as a global block
// satisfies it. S_OK says only that the format is offered; the fetch in GetData can still fail.
HRESULT ExternalDataObject::QueryGetData(const FORMATETC* format)
{
    if (format == nullptr)
    {
        return DV_E_FORMATETC;
    }
    if ((format->dwAspect & DVASPECT_CONTENT) == 0)
    {
        return DV_E_DVASPECT;
    }
    if ((format->tymed & TYMED_HGLOBAL) == 0)
    {
        return DV_E_TYMED;
    }
    return std::find(m_formats.begin(), m_formats.end(), format->cfFormat) != m_formats.end()
               ? S_OK
               : DV_E_FORMATETC;
}

HRESULT ExternalDataObject::GetCanonicalFormatEtc(const FORMATETC* format, FORMATETC* canonical)
{
    if (format == nullptr || canonical == nullptr)
    {
        return E_POINTER;
    }
    *canonical = *format;
    // The data does not depend on a target device, so the canonical form is the same format
    // without one.
    canonical->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT ExternalDataObject::SetData(const FORMATETC*, STGMEDIUM*, BOOL)
{
    return E_NOTIMPL;
}

HRESULT ExternalDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats)
{
    if (formats == nullptr)
    {
        return E_POINTER;
    }
    *formats = nullptr;
    // SetData is not supported, so there are no formats to list for the other direction.
    if (direction != DATADIR_GET)
    {
        return E_NOTIMPL;
    }
    std::vector<FORMATETC> offered;
    for (const UINT number : m_formats)
    {
        FORMATETC format;
        format.cfFormat = number;
        offered.push_back(format);
    }
    *formats = CreateFormatEnumerator(std::move(offered));
    return S_OK;
}
} // namespace wl
