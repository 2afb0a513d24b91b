#pragma once

#include "foundation/core/CCharString.h"
#include "foundation/core/IMessageBox.h"
#include "foundation/core/IMessageLog.h"

#include <climits>
#include <vector>

namespace Orvik::CoreUtilities
{
// A message log kept in memory in logging order, and the load report built
// from it: a message box, and a text file.
class CMemMessageLog : public virtual Core::IMessageLog
{
public:
    // Keeps a copy of the message unless its verbosity is above the threshold.
    void Log(int level, const char* text, unsigned verbosity) override;

    // Removes every message of the level, keeping the order of the others.
    virtual void RemoveMessages(int level);
    virtual void Clear();
    // The number of messages of the level, resp. of all messages, whose
    // verbosity is not above the threshold.
    virtual int GetCount(int level) const;
    virtual int GetTotalCount() const;

    // Messages logged from now on with a verbosity above the threshold are
    // dropped, and those already kept above it are no longer counted. Every
    // message is kept until the threshold is lowered.
    void SetVerbosityThreshold(unsigned threshold) { m_threshold = threshold; }

    // Shows the report of a load of the skin file in the message box: the
    // errors (and, as asked, warnings and infos) when there are errors, else the
    // warnings (and infos) when there are warnings and they are to be shown,
    // else, after recording "Skin loading successful", the infos when they are
    // to be shown. At most 100 messages are listed.
    void ShowMessageLogReport(Core::IMessageBox& messageBox, bool showWarnings, bool showInfos,
                              const char* skinFilePath);
    // Writes the same report, without a limit, to a text file created at the
    // report path (skipped silently when it cannot be opened).
    void WriteMessageLogReport(const char* reportFilePath, bool showWarnings, bool showInfos,
                               const char* skinFilePath);

private:
    struct Entry
    {
        int level;
        Core::CCharString text;
        unsigned verbosity;
    };

    // Records "Skin loading successful" unless the log already holds it, so
    // that a load reported both in a box and in a file records it once.
    void LogSuccess();

    unsigned m_threshold = UINT_MAX;
    std::vector<Entry> m_entries;
};
} // namespace Orvik::CoreUtilities
