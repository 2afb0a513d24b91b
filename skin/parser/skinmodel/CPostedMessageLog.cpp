/*
 * Forwards log calls to a target log on another thread by posting each as a command that holds a
 * copy of its text.
 */
#include "skin/parser/skinmodel/CPostedMessageLog.h"

#include "foundation/core/ICommand.h"
#include "system/IThreadInvoker.h"

#include <string>
#include <utility>

namespace Orvik::AppEngine
{
namespace
{
class CLogCommand : public Core::ICommand
{
public:
    CLogCommand(Core::IMessageLog& target, int level, std::string text, unsigned verbosity)
        : m_target(target), m_level(level), m_text(std::move(text)), m_verbosity(verbosity)
    {
    }
    void Execute() override { m_target.Log(m_level, m_text.c_str(), m_verbosity); }

private:
    Core::IMessageLog& m_target;
    int m_level;
    std::string m_text;
    unsigned m_verbosity;
};
} // namespace

CPostedMessageLog::CPostedMessageLog(Core::IMessageLog& target, System::IThreadInvoker& invoker)
    : m_target(target), m_invoker(invoker)
{
}

void CPostedMessageLog::Log(int level, const char* text, unsigned verbosity)
{
    // The caller's buffer may be gone when the command runs, hence the std::string copy; null
    // becomes an empty text because a std::string must not be built from a null pointer.
    auto* command = new CLogCommand(m_target, level, text != nullptr ? text : "", verbosity);
    m_invoker.InvokeAsync(m_posted.Wrap(command, true), true);
}
} // namespace Orvik::AppEngine
