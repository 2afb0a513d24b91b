/*
 * Hands the connected string's text to a replaceable process-wide opener, once MayOpenWithShell
 * has admitted it for the folders.
 */
#include "skin/model/COpenUrlFunctionWrapperCommand.h"

#include "skin/model/MayOpenWithShell.h"

#include "datamodel/TIConstCaptureObject.h"
#include "system/ShellOpen.h"

namespace Orvik::AppEngine
{
namespace
{
std::atomic<COpenUrlFunctionWrapperCommand::Opener> g_opener{&System::ShellOpen};
}

COpenUrlFunctionWrapperCommand::Opener COpenUrlFunctionWrapperCommand::SetOpener(Opener opener)
{
    // Null puts System::ShellOpen back, so the pointer that Execute loads and calls is never null.
    return g_opener.exchange(opener != nullptr ? opener : &System::ShellOpen);
}

void COpenUrlFunctionWrapperCommand::Execute()
{
    if (m_string == nullptr)
    {
        return;
    }
    const char* text = m_string->GetValue();
    if (MayOpenWithShell(text, m_folders))
    {
        g_opener.load()(text, nullptr);
    }
}
} // namespace Orvik::AppEngine
