#pragma once

namespace Orvik::Core
{
class ICommand;
class IEventProvider;
} // namespace Orvik::Core

namespace Orvik::DataModel::Objects
{
class IConstAction;
}

namespace Orvik::Graphics
{
class I2DGraphics;
}

namespace Orvik::GUI
{
class ICreatableWidget;
class ILightWidget;
} // namespace Orvik::GUI

namespace Orvik::System
{
class CAllowedFolders;
}

namespace Orvik::AppEngine
{
class ISkinUI;

// The host of a skin as its SKIN element sees it: the skin widget, or a
// sub-skin widget nested in another skin.
class ISkinWidget
{
public:
    // The host as a native widget; null for a sub-skin.
    virtual GUI::ICreatableWidget* GetCreatableWidget() = 0;
    // The light widget that roots the skin.
    virtual GUI::ILightWidget* GetLightWidget() = 0;
    virtual void SetAuthor(const char* text) = 0;
    virtual void SetComment(const char* text) = 0;
    virtual void SetName(const char* text) = 0;
    virtual void SetLanguageVersion(const char* text) = 0;
    virtual void SetEngineVersion(const char* text) = 0;
    virtual void SetShowInfo(bool show) = 0;
    virtual void SetShowWarnings(bool show) = 0;
    virtual void SetShowMessages(bool show) = 0;
    virtual void SetLogFilePath(const char* path) = 0;
    virtual ISkinUI& GetSkinUI() = 0;
    virtual const ISkinUI& GetSkinUI() const = 0;
    virtual void SetRefreshPriority(int priority) = 0;
    virtual bool IsLoaded() const = 0;
    virtual Core::IEventProvider& GetLoadedChangedEvent() = 0;
    // The host owns the graphics; null removes the background.
    virtual void SetBackgroundGraphics(Graphics::I2DGraphics* graphics) = 0;
    virtual void SetWindowOpacity(double opacity) = 0;
    virtual double GetWindowOpacity() const = 0;
    virtual void SetRightClickAction(Core::ICommand* action, bool owned) = 0;
    void SetRightClickAction(Core::ICommand* action) { SetRightClickAction(action, false); }
    virtual Core::ICommand* GetRightClickAction() = 0;
    // The right-click action found by identifier when the skin is linked.
    void ConnectRightClickAction(DataModel::Objects::IConstAction* action);
    // Where the skin and the files it names may be read and written.
    virtual void SetAllowedFolders(const System::CAllowedFolders& folders) = 0;
    virtual const System::CAllowedFolders& GetAllowedFolders() const = 0;
    virtual ~ISkinWidget() = default;
};
} // namespace Orvik::AppEngine
