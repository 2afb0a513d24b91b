#pragma once

#include "skin/ui/CGUISkinWidget.h"

#include "datamodel/objects/CProductInfo.h"
#include "foundation/core/TCommand.h"
#include "gui/CWindow.h"

#include <memory>
#include <string>

namespace Orvik::AppEngine
{
// A top-level window whose whole content is a skin: the about page of a
// product, filled through the skin variables "SOFTWARE_NAME",
// "SOFTWARE_VERSION", "SOFTWARE_COPYRIGHT" and "SOFTWARE_COMMENT". The skin
// closes it with its action "CloseWindow"; Escape closes it too. The window
// always wraps the skin.
class CGUISkinAboutDialog : public GUI::CWindow
{
public:
    CGUISkinAboutDialog(const char* skinPath, double scale);
    CGUISkinAboutDialog(const CGUISkinAboutDialog&) = delete;
    CGUISkinAboutDialog& operator=(const CGUISkinAboutDialog&) = delete;
    ~CGUISkinAboutDialog() override;

    void SetProductInfo(const DataModel::Objects::IConstProductInfo& info);
    // A skin variable for the next creation.
    void SetVariable(const char* name, const char* value);
    // Creates the window and loads the skin into it; false when either fails.
    // Each creation unloads the previous skin and defines the variables again.
    bool CreateNativeWindow(wl::HWND parent) override;

    CGUISkinWidget& GetSkinWidget() { return *m_skin; }

private:
    void FitToSkin();
    void RegisterCloseAction();

    std::string m_skinPath;
    double m_scale;
    std::unique_ptr<DataModel::Objects::CProductInfo> m_product;
    std::unique_ptr<CGUISkinWidget> m_skin;
    Core::TCommand<CGUISkinAboutDialog> m_fit{this, &CGUISkinAboutDialog::FitToSkin};
};
} // namespace Orvik::AppEngine
