/*
 * Answers the data requests of a running drag from two places: a data object holding formats
 * already rendered, and the drag's source, asked for those that are not there yet. GetData renders
 * a missing format into that object and reads it back, so a second request no longer reaches the
 * source. QueryGetData and EnumFormatEtc consult the same two places without rendering. The source
 * is read from the shared drag state on each request, because it can be cleared while a receiver
 * still holds this object.
 */
#include "gui/dragdrop/CWin32DragDataObject.h"

#include "gui/dragdrop/IDragDropSource.h"
#include "gui/dragdrop/Win32DataObjectClipboard.h"
#include "windowing/dnd/DataObject.h"
#include "windowing/dnd/FormatEnumerator.h"
#include "windowing/dnd/IEnumFORMATETC.h"
#include "system/ClipboardFormats.h"

#include <memory>
#include <vector>

namespace Orvik::GUI
{
namespace
{
bool NameOf(unsigned int number, char (&name)[256])
{
    // Emptied first, so a number without a name is told by the empty string whatever the lookup
    // leaves behind.
    name[0] = 0;
    System::ClipboardFormatNameFromId(number, name, sizeof name);
    return name[0] != 0;
}
} // namespace

CWin32DragDataObject::CWin32DragDataObject(std::shared_ptr<CWin32DragDropHelper::DragState> drag)
    : m_drag(std::move(drag)), m_rendered(wl::CreateDataObject())
{
}

CWin32DragDataObject::~CWin32DragDataObject()
{
    // Gives back the one reference taken at creation; receivers may still hold their own.
    m_rendered->Release();
}

wl::ULONG CWin32DragDataObject::Release()
{
    const wl::ULONG left = --m_references;
    if (left == 0)
    {
        delete this;
    }
    return left;
}

wl::HRESULT CWin32DragDataObject::GetData(const wl::FORMATETC* format, wl::STGMEDIUM* medium)
{
    if (format == nullptr || medium == nullptr)
    {
        return wl::DV_E_FORMATETC;
    }
    // Asked before the medium check below, so data stored through SetData can be served in
    // whatever medium the inner object supports.
    if (m_rendered->GetData(format, medium) == wl::S_OK)
    {
        return wl::S_OK;
    }
    // The source's data is rendered as global memory only; format->tymed is a bit set, so a
    // request that includes other media still passes.
    if ((format->tymed & wl::TYMED_HGLOBAL) == 0)
    {
        return wl::DV_E_TYMED;
    }
    char name[256];
    IDragDropSource* source = m_drag->source;
    if (source == nullptr || !NameOf(format->cfFormat, name))
    {
        return wl::DV_E_CLIPFORMAT;
    }
    Win32DataObjectClipboard target(m_rendered);
    // The source writes through the clipboard adapter into m_rendered, which is why the second
    // GetData can find the format.
    if (!source->ProvideData(&target, name))
    {
        return wl::DV_E_CLIPFORMAT;
    }
    return m_rendered->GetData(format, medium) == wl::S_OK ? wl::S_OK : wl::DV_E_CLIPFORMAT;
}

wl::HRESULT CWin32DragDataObject::QueryGetData(const wl::FORMATETC* format)
{
    if (format == nullptr)
    {
        return wl::DV_E_FORMATETC;
    }
    if (m_rendered->QueryGetData(format) == wl::S_OK)
    {
        return wl::S_OK;
    }
    if ((format->tymed & wl::TYMED_HGLOBAL) == 0)
    {
        return wl::DV_E_TYMED;
    }
    char name[256];
    IDragDropSource* source = m_drag->source;
    // Promises a format on the source's word alone; rendering waits for GetData, which can still
    // fail.
    return source != nullptr && NameOf(format->cfFormat, name) && source->HasFormat(name)
               ? wl::S_OK
               : wl::DV_E_CLIPFORMAT;
}

wl::HRESULT CWin32DragDataObject::GetCanonicalFormatEtc(const wl::FORMATETC* format, wl::FORMATETC* canonical)
{
    if (format == nullptr || canonical == nullptr)
    {
        return wl::E_INVALIDARG;
    }
    *canonical = *format;
    // The target device is dropped since the data does not depend on one; the status tells the
    // caller that the format is otherwise the same.
    canonical->ptd = nullptr;
    return wl::DATA_S_SAMEFORMATETC;
}

wl::HRESULT CWin32DragDataObject::SetData(const wl::FORMATETC* format, wl::STGMEDIUM* medium,
                                          wl::BOOL release)
{
    return m_rendered->SetData(format, medium, release);
}

wl::HRESULT CWin32DragDataObject::EnumFormatEtc(wl::DWORD, wl::IEnumFORMATETC** formats)
{
    if (formats == nullptr)
    {
        return wl::S_OK;
    }
    std::vector<wl::FORMATETC> offered;
    wl::IEnumFORMATETC* rendered = nullptr;
    if (m_rendered->EnumFormatEtc(wl::DATADIR_GET, &rendered) == wl::S_OK && rendered != nullptr)
    {
        wl::FORMATETC format;
        while (rendered->Next(1, &format, nullptr) == wl::S_OK)
        {
            offered.push_back(format);
        }
        rendered->Release();
    }
    if (IDragDropSource* source = m_drag->source)
    {
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
            source->CreateFormatsIterator());
        if (names != nullptr)
        {
            for (names->Reset(); !names->IsDone(); names->Next())
            {
                wl::FORMATETC format;
                format.cfFormat = System::ClipboardFormatIdFromName(names->GetValue());
                // Zero means the name has no clipboard format number, so the entry is left out.
                if (format.cfFormat != 0)
                {
                    offered.push_back(format);
                }
            }
        }
    }
    *formats = wl::CreateFormatEnumerator(std::move(offered));
    return wl::S_OK;
}
} // namespace Orvik::GUI
