#pragma once

#include "gui/dragdrop/CWin32DragDropHelper.h"
#include "windowing/dnd/IDataObject.h"

#include <memory>

namespace Orvik::GUI
{
// The data of a drag: formats the source renders on the first request, kept
// in a layer data object for later ones. A source that went away renders
// nothing more.
class CWin32DragDataObject : public wl::IDataObject
{
public:
    explicit CWin32DragDataObject(std::shared_ptr<CWin32DragDropHelper::DragState> drag);

    wl::ULONG AddRef() override { return ++m_references; }
    wl::ULONG Release() override;
    wl::HRESULT GetData(const wl::FORMATETC* format, wl::STGMEDIUM* medium) override;
    wl::HRESULT GetDataHere(const wl::FORMATETC*, wl::STGMEDIUM*) override { return wl::STG_E_MEDIUMFULL; }
    wl::HRESULT QueryGetData(const wl::FORMATETC* format) override;
    wl::HRESULT GetCanonicalFormatEtc(const wl::FORMATETC* format, wl::FORMATETC* canonical) override;
    wl::HRESULT SetData(const wl::FORMATETC* format, wl::STGMEDIUM* medium, wl::BOOL release) override;
    wl::HRESULT EnumFormatEtc(wl::DWORD direction, wl::IEnumFORMATETC** formats) override;

private:
    ~CWin32DragDataObject() override;

    wl::ULONG m_references = 1;
    std::shared_ptr<CWin32DragDropHelper::DragState> m_drag;
    wl::IDataObject* m_rendered;
};
} // namespace Orvik::GUI
