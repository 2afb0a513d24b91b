#include "skin/ui/CGUISkinData.h"

#include "datamodel/core/CCapture.h"
#include "foundation/core/TCommand.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
// Counts the skin's own gesture brackets.
struct CBracketCounter
{
    void Begin() { ++begins; }
    void End() { ++ends; }
    int begins = 0;
    int ends = 0;
    Core::TCommand<CBracketCounter> begin{this, &CBracketCounter::Begin};
    Core::TCommand<CBracketCounter> end{this, &CBracketCounter::End};
};
} // namespace

TEST(GUISkinDataCapturesTest, ACaptureAddedTwiceOpensAndClosesTheSkinsBracketOnce)
{
    CBracketCounter counter;
    CGUISkinData data(nullptr, nullptr, nullptr);
    data.GetBeginCaptureEvent().Connect(&counter.begin);
    data.GetEndCaptureEvent().Connect(&counter.end);
    Core::CCapture gesture;
    data.AddCapture(gesture);
    data.AddCapture(gesture);
    gesture.BeginCapture();
    gesture.EndCapture();
    EXPECT_EQ(counter.begins, 1);
    EXPECT_EQ(counter.ends, 1);
    EXPECT_FALSE(data.IsCaptured());

    data.RemoveCapture(gesture);
    gesture.BeginCapture();
    EXPECT_FALSE(data.IsCaptured()) << "a removed capture drives the bracket no more";
    gesture.EndCapture();
}

TEST(GUISkinDataCapturesTest, RemovingEveryCaptureOfManyTakesTimeInTheirNumber)
{
    // Each item of a collection adds a capture and removes it as it goes:
    // 200,000 removals, first added first, with a search or a shift each
    // would take longer than the watchdog's bound.
    std::vector<Core::CCapture> captures(200000);
    CGUISkinData data(nullptr, nullptr, nullptr);
    for (Core::CCapture& capture : captures)
        data.AddCapture(capture);
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t index = 0; index + 1 < captures.size(); ++index)
        data.RemoveCapture(captures[index]);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    captures.front().BeginCapture();
    EXPECT_FALSE(data.IsCaptured());
    captures.back().BeginCapture();
    EXPECT_TRUE(data.IsCaptured()) << "the one left still drives the bracket";
    captures.back().EndCapture();
    EXPECT_FALSE(data.IsCaptured());
}
} // namespace Orvik::AppEngine::Testing
