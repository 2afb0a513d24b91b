#pragma once

#include "datamodel/CaptureIdentities.h"
#include "foundation/core/ICommand.h"
#include "foundation/core/IDisconnect.h"
#include "foundation/core/TIConnect.h"

#include <atomic>

namespace Orvik::System
{
class CAllowedFolders;
}

namespace Orvik::AppEngine
{
// The command of the "OpenUrl" function: opens the current text of a string
// of the model with the desktop's default handler, when MayOpenWithShell
// admits it for the model's folders; anything else opens nothing.
class COpenUrlFunctionWrapperCommand : public virtual Core::ICommand,
                                       public virtual Core::IDisconnect,
                                       public virtual Core::TIConnect<DataModel::IConstCaptureString>
{
public:
    using Opener = bool (*)(const char* file, const char* program);

    // The folders belong to the model and outlive the command.
    explicit COpenUrlFunctionWrapperCommand(const System::CAllowedFolders& folders) : m_folders(folders) {}

    void Connect(DataModel::IConstCaptureString* string) override { m_string = string; }
    void Disconnect() override { m_string = nullptr; }
    void Execute() override;

    // The process-wide opener (System::ShellOpen unless replaced); returns the
    // previous one. Tests put a recording opener in place.
    static Opener SetOpener(Opener opener);

private:
    const System::CAllowedFolders& m_folders;
    DataModel::IConstCaptureString* m_string = nullptr;
};
} // namespace Orvik::AppEngine
