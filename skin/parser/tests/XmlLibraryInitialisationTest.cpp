#include "skin/parser/CSkinParser.h"
#include "skin/parser/tests/SkinParserTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace Orvik::AppEngine
{
namespace
{
// Parsers constructed at once on several threads share one initialisation
// of the XML library, and each parses on its own thread. The threads run in a
// fresh process (the thread-safe death-test style executes the test binary
// anew), so theirs are the first constructions.
int ConstructAndParseOnEightThreads()
{
    std::atomic<bool> go{false};
    std::atomic<int> parsed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
    {
        threads.emplace_back(
            [&]
            {
                while (!go.load())
                {
                }
                Testing::CRecordingLog log;
                CSkinParser parser(&log);
                int elements = 0;
                parser.RegisterStartElementHandler("A",
                                                   [&elements](Containers::INamedAttributes&)
                                                   {
                                                       ++elements;
                                                       return true;
                                                   });
                if (parser.ParseString("<R><VARIABLE id='x' formula='1/4'/><A v='$x$'/><A/></R>") &&
                    elements == 2)
                {
                    ++parsed;
                }
            });
    }
    go = true;
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    return parsed.load() == 8 ? 0 : 1;
}

TEST(XmlLibraryInitialisationDeathTest, ConcurrentFirstConstructionsInitialiseOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(ConstructAndParseOnEightThreads()), testing::ExitedWithCode(0), "");
}
} // namespace
} // namespace Orvik::AppEngine
