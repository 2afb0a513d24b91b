/*
 * Holds the log, the element trace and the fixture that the parser tests share. The parser writes
 * its messages into the log and calls the trace's handlers for the registered tags, and a test
 * compares both with expected text after the parse. Both collect without ever clearing themselves,
 * so a test with several rounds has to empty the trace text between them.
 */
#pragma once

#include "foundation/containers/IConstValueIterator.h"
#include "foundation/core/IMessageLog.h"
#include "skin/parser/CSkinParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
constexpr int kError = Core::IMessageLog::ErrorLevel;
constexpr int kWarning = Core::IMessageLog::WarningLevel;
constexpr int kInfo = Core::IMessageLog::InfoLevel;

// A message log that keeps each message with its level.
class CRecordingLog : public Core::IMessageLog
{
public:
    struct Entry
    {
        int level;
        std::string text;
    };
    // Entries keep the order of the calls; the third argument is not recorded.
    void Log(int level, const char* text, unsigned) override { entries.push_back({level, text}); }
    bool Has(int level, const std::string& text) const
    {
        for (const Entry& entry : entries)
        {
            if (entry.level == level && entry.text == text)
            {
                return true;
            }
        }
        return false;
    }
    int Count(int level) const
    {
        int n = 0;
        for (const Entry& entry : entries)
        {
            n += entry.level == level ? 1 : 0;
        }
        return n;
    }
    // Meant for failure output; each message is cut at 300 characters so that a long one does not
    // swamp it.
    std::string All() const
    {
        std::string text;
        for (const Entry& entry : entries)
        {
            text += std::to_string(entry.level) + ": " + entry.text.substr(0, 300) + "\n";
        }
        return text;
    }
    std::vector<Entry> entries;
};

// Writes the elements the registered tags receive as one line of text each:
// "<tag a=1 b=2>" for a start (attributes in name order), "</tag>" for an end.
class CElementTrace
{
public:
    // The handlers keep a pointer to this trace, so it must stay in place as long as the parser
    // may call them. The tag is captured by copy because the list is often a temporary.
    void Register(CSkinParser& parser, const std::vector<std::string>& tags)
    {
        for (const std::string& tag : tags)
        {
            parser.RegisterStartElementHandler(
                tag.c_str(),
                [this, tag](Containers::INamedAttributes& attributes)
                {
                    std::vector<std::string> pairs;
                    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
                        attributes.GetNames());
                    std::unique_ptr<Containers::IConstValueIterator<const char*>> values(
                        attributes.GetValues());
                    // Two iterators advance together, which relies on names and values coming in
                    // the same order.
                    for (names->Reset(), values->Reset(); !names->IsDone(); names->Next(), values->Next())
                    {
                        pairs.push_back(std::string(names->GetValue()) + "=" +
                                        (values->GetValue() != nullptr ? values->GetValue() : "<null>"));
                    }
                    // Sorting makes the text independent of the order in which the attributes are
                    // stored.
                    std::sort(pairs.begin(), pairs.end());
                    std::string line = "<" + tag;
                    for (const std::string& pair : pairs)
                    {
                        line += " " + pair;
                    }
                    // Elements follow one another without a line break.
                    text += line + ">";
                    return true;
                });
            parser.RegisterEndElementHandler(tag.c_str(),
                                             [this, tag]
                                             {
                                                 text += "</" + tag + ">";
                                                 return true;
                                             });
        }
    }
    std::string text;
};

// A test's parser, logging into a recording log, with a trace of the named
// elements.
class CTracedParserTest : public testing::Test
{
protected:
    explicit CTracedParserTest(const std::vector<std::string>& tags) : parser(&log) { trace.Register(parser, tags); }

    // The log is declared before the parser, which takes its address, so it is built first and
    // destroyed last.
    CRecordingLog log;
    CSkinParser parser;
    CElementTrace trace;
};
} // namespace Orvik::AppEngine::Testing
