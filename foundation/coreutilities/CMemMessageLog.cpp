/*
 * Collects messages in memory and reports them after a skin has been loaded, in a message box or a
 * text file. Log filters by verbosity on arrival, and the counts then decide which report is made:
 * errors come first, then warnings if they are to be shown, else success. Both reports can
 * themselves add the success message to the log.
 */
#include "foundation/coreutilities/CMemMessageLog.h"

#include "foundation/coreutilities/CFileMessageLog.h"
#include "foundation/coreutilities/Paths.h"

#include <algorithm>
#include <string>

namespace Orvik::CoreUtilities
{
namespace
{
constexpr int kMaxShownLines = 100;
constexpr const char* kSuccessMessage = "Skin loading successful";
constexpr const char* kTooManyMessages = "\nToo many messages emitted, stopping now.";

// The file name of the skin file without its extension; empty for a null path.
std::string SkinName(const char* path)
{
    Core::CCharString name;
    name.Attach(System::GetFileNameWithoutExtension(path));
    return name.GetCString();
}

std::string Header(const char* prefix, const std::string& name, const char* defaultName)
{
    return prefix + (name.empty() ? std::string(defaultName) : name) + ":";
}
} // namespace

// A message above the threshold is dropped for good; raising the threshold later does not bring it
// back.
void CMemMessageLog::Log(int level, const char* text, unsigned verbosity)
{
    if (verbosity > m_threshold)
    {
        return;
    }
    m_entries.push_back(Entry{level, Core::CCharString(text), verbosity});
}

void CMemMessageLog::RemoveMessages(int level)
{
    std::erase_if(m_entries, [level](const Entry& entry) { return entry.level == level; });
}

void CMemMessageLog::Clear()
{
    m_entries.clear();
}

// Tests the threshold again, so an entry stored under a higher threshold would not count under a
// lower one.
int CMemMessageLog::GetCount(int level) const
{
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                          [this, level](const Entry& entry) {
                                              return entry.level == level && entry.verbosity <= m_threshold;
                                          }));
}

int CMemMessageLog::GetTotalCount() const
{
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                          [this](const Entry& entry)
                                          { return entry.verbosity <= m_threshold; }));
}

// Looks for the message first, so repeated reports do not pile it up. Verbosity 0 passes whatever
// the unsigned threshold is.
void CMemMessageLog::LogSuccess()
{
    const bool logged = std::any_of(m_entries.begin(), m_entries.end(),
                                    [](const Entry& entry)
                                    { return entry.level == InfoLevel && entry.text == kSuccessMessage; });
    if (!logged)
    {
        Log(InfoLevel, kSuccessMessage, 0);
    }
}

void CMemMessageLog::ShowMessageLogReport(Core::IMessageBox& messageBox, bool showWarnings, bool showInfos,
                                          const char* skinFilePath)
{
    const std::string name = SkinName(skinFilePath);

    // Appends one line per entry for which lineWord gives a word (the level word
    // that starts the line), at most kMaxShownLines lines, and the closing line
    // when entries are left over.
    auto walk = [this](std::string& text, auto lineWord)
    {
        int lines = 0;
        for (const Entry& entry : m_entries)
        {
            // Checked when a further entry is reached: 100 entries that are all shown end without
            // the closing line, while a 101st brings it.
            if (lines == kMaxShownLines)
            {
                text += kTooManyMessages;
                return;
            }
            // A null word skips the entry and does not count towards the limit.
            if (const char* word = lineWord(entry.level))
            {
                text += "\n- ";
                text += word;
                text += entry.text.GetCString();
                ++lines;
            }
        }
    };

    if (GetCount(ErrorLevel) != 0)
    {
        std::string text = Header("There were errors while loading ", name, "the skin");
        // Entries keep their logged order, so warnings and infos that are switched on appear
        // between the errors.
        walk(text,
             [&](int level) -> const char*
             {
                 switch (level)
                 {
                 case ErrorLevel:
                     return "error: ";
                 case WarningLevel:
                     return showWarnings ? "warning: " : nullptr;
                 case InfoLevel:
                     return showInfos ? "info: " : nullptr;
                 default:
                     return nullptr;
                 }
             });
        messageBox.ShowError(text.c_str(), "SKML Loading Error");
    }
    else if (GetCount(WarningLevel) != 0 && showWarnings)
    {
        std::string text = Header("There were warnings while loading ", name, "the skin");
        walk(text,
             [&](int level) -> const char*
             {
                 if (level == WarningLevel)
                 {
                     return "warning: ";
                 }
                 return level == InfoLevel && showInfos ? "info: " : nullptr;
             });
        messageBox.ShowWarning(text.c_str(), "SKML Warning");
    }
    else
    {
        // Also reached when warnings exist but showWarnings is off. The message is logged before
        // the report is built, so it appears there, and it stays in the log when showInfos is off.
        LogSuccess();
        if (showInfos)
        {
            std::string text = Header("Information logged while loading ", name, "the skin");
            // The empty word is not null, so infos are listed, just without a level word.
            walk(text, [](int level) -> const char* { return level == InfoLevel ? "" : nullptr; });
            messageBox.ShowInfo(text.c_str(), "SKML Info");
        }
    }
}

void CMemMessageLog::WriteMessageLogReport(const char* reportFilePath, bool showWarnings, bool showInfos,
                                           const char* skinFilePath)
{
    const std::string name = SkinName(skinFilePath);
    // Opening the file truncates it even if nothing follows: success without showInfos leaves it
    // empty. It is closed on return.
    CFileMessageLog file(reportFilePath);

    if (GetCount(ErrorLevel) != 0)
    {
        file.Log(ErrorLevel, Header("There were errors while loading ", name, "the SKML file").c_str(), 0);
        // With errors every entry is written, whatever showWarnings and showInfos say, and without
        // the line limit of the message box.
        for (const Entry& entry : m_entries)
        {
            file.Log(entry.level, entry.text.GetCString(), entry.verbosity);
        }
    }
    else if (GetCount(WarningLevel) != 0 && showWarnings)
    {
        file.Log(WarningLevel, Header("There were warnings while loading ", name, "the skin").c_str(), 0);
        for (const Entry& entry : m_entries)
        {
            // Infos accompany the warnings here even when showInfos is off; entries of other
            // levels are left out.
            if (entry.level == WarningLevel || entry.level == InfoLevel)
            {
                file.Log(entry.level, entry.text.GetCString(), entry.verbosity);
            }
        }
    }
    else
    {
        LogSuccess();
        if (showInfos)
        {
            for (const Entry& entry : m_entries)
            {
                if (entry.level == InfoLevel)
                {
                    file.Log(entry.level, entry.text.GetCString(), entry.verbosity);
                }
            }
        }
    }
}
} // namespace Orvik::CoreUtilities
