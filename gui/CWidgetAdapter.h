#pragma once

#include "gui/CWidgetBase.h"
#include "gui/CWin32ThreadInvoker.h"
#include "gui/IObjectAdapter.h"

namespace Orvik::GUI
{
// A full widget over a window the framework did not create. It owns itself:
// it deletes itself once the window is destroyed, after the outermost message
// call returns; adapters still alive at the window layer's last release are
// detached and deleted then.
class CWidgetAdapter : public CWidgetBase, public IObjectAdapter
{
public:
    // Null for a null or dead window; the widget already on the window when
    // there is one; else a new adapter. The caller does not own the result.
    static IWidget* GetOrCreate(wl::HWND window);

    void Detach() override;
    void ProcessMessage(INativeEvent& event) override;
    // Commands run through a hidden window owned by the adapted one, never as
    // messages to the foreign window itself.
    System::IThreadInvoker& GetThreadInvoker() override { return m_ownInvoker; }

private:
    explicit CWidgetAdapter(wl::HWND window);
    ~CWidgetAdapter() override;

    CWin32ThreadInvoker m_ownInvoker;
    int m_depth = 0;
    bool m_destroyed = false;
};
} // namespace Orvik::GUI
