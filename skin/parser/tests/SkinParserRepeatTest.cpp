/*
 * Checks REPEAT and the recording of element content, which the parser can store and replay later
 * through another parser. Documents are given as strings, and the fixture's trace or a test's own
 * handler collects what comes out. REPEAT expands its body during the parse, whereas recorded
 * content keeps its directives and expands them on replay. A recording spans two handlers: the
 * start handler of an element begins it, the end handler ends it and takes over the result.
 */
#include "skin/parser/CSkinParser.h"
#include "skin/parser/CSkinParserToXmlString.h"
#include "skin/parser/tests/SkinParserTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orvik::AppEngine
{
namespace
{
using Testing::CElementTrace;
using Testing::CRecordingLog;
using Testing::kError;
using Testing::kWarning;

// LIST is not among the traced elements; the recording tests register their own handlers for it.
class SkinParserRepeatTest : public Testing::CTracedParserTest
{
protected:
    SkinParserRepeatTest() : CTracedParserTest({"R", "A"}) {}
};

TEST_F(SkinParserRepeatTest, IterationTable)
{
    struct Case
    {
        const char* repeat;
        const char* expected;
    };
    // A count is a formula cut down to a whole number, so 2.9 gives two turns; zero, a negative or
    // no count gives none, without an error. start shifts $i$ but not $i_seq_number$, as in '1.0
    // 2.1 3.2'. A trailing ';' adds an empty last item, shown as '.2'. The last case shows that
    // the index runs past the 32-bit limit instead of wrapping.
    const Case cases[] = {
        {"count='2.9'", "0.0 1.1 "},
        {"count='3+1'", "0.0 1.1 2.2 3.3 "},
        {"count='3' start='1'", "1.0 2.1 3.2 "},
        {"index_list='a;b;c'", "a.0 b.1 c.2 "},
        {"index_list='a;b;'", "a.0 b.1 .2 "},
        {"index_list='' count='1'", "0.0 "},
        {"count='0'", ""},
        {"count='-2'", ""},
        {"", ""},
        {"count='2' start='2147483647'", "2147483647.0 2147483648.1 "},
    };
    for (const Case& c : cases)
    {
        std::string seen;
        // seen lives for one turn of the loop, so this registration must replace the previous
        // handler, which refers to a string that is gone.
        parser.RegisterStartElementHandler("A",
                                           [&seen](Containers::INamedAttributes& attributes)
                                           {
                                               seen += std::string(attributes.GetValue("v")) + " ";
                                               return true;
                                           });
        EXPECT_TRUE(parser.ParseString((std::string("<R><REPEAT ") + c.repeat +
                                        " index_name='i'><A v='$i$.$i_seq_number$'/></REPEAT></R>")
                                           .c_str()))
            << c.repeat;
        EXPECT_EQ(seen, c.expected) << c.repeat;
    }
    // Among the cases, the one with an empty index_list is the only one that also has a count.
    EXPECT_TRUE(log.Has(kWarning, "REPEAT: index_list attribute overrides count attribute"));
}

TEST_F(SkinParserRepeatTest, NestedRepeatsAndInvalidCounts)
{
    EXPECT_FALSE(
        parser.ParseString("<R><REPEAT count='2'><REPEAT count='2'><A v='$index$'/></REPEAT></REPEAT>\n"
                           "<REPEAT count='2*(' start='x('><A v='never'/></REPEAT></R>"));
    // If the inner loop set $index$ itself, the values would be 0 1 0 1. The REPEAT with bad
    // formulas runs no turn, and a bad count does not keep start from being checked.
    EXPECT_EQ(trace.text, "<R><A v=0></A><A v=0></A><A v=1></A><A v=1></A></R>")
        << "the inner body sees the outer index";
    EXPECT_TRUE(log.Has(kError, "Line 2:'2*(' is an invalid formula."));
    EXPECT_TRUE(log.Has(kError, "Line 2:'x(' is an invalid formula."));
}

TEST_F(SkinParserRepeatTest, RecordedContentIsReplayedWithItsDirectives)
{
    std::unique_ptr<IParsedTemplate> recorded;
    void* userData = nullptr;
    int marker = 0;
    parser.RegisterStartElementHandler("LIST",
                                       [&](Containers::INamedAttributes&)
                                       {
                                           parser.BeginRecording(&marker);
                                           // A second call while recording must change nothing:
                                           // EndRecording still has to return &marker, not null.
                                           parser.BeginRecording(nullptr);
                                           return true;
                                       });
    parser.RegisterEndElementHandler("LIST",
                                     [&]
                                     {
                                         // EndRecording passes ownership of the recorded content
                                         // to the caller and writes the pointer given to
                                         // BeginRecording into userData.
                                         recorded.reset(parser.EndRecording(userData));
                                         return true;
                                     });
    EXPECT_TRUE(parser.ParseString("<R><VARIABLE id='g' value='G'/><LIST><A v='$g$'/>"
                                   "<REPEAT count='2'><A v='$index$ $item$'/></REPEAT></LIST></R>"));
    EXPECT_EQ(userData, &marker);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(trace.text, "<R></R>");

    // The replay parser never saw the variable g, so its value has to come with the recording.
    // $item$ is filled from the parameters and $index$ by the REPEAT, which runs only now. The
    // instance is declared last and so is destroyed before the recording and the parser it works
    // with.
    CSkinParserToXmlString replay(&log);
    Containers::CNamedAttributes parameters;
    parameters.SetAttribute("item", "7");
    std::unique_ptr<IParsedTemplateInstance> instance(recorded->Instantiate(parameters, replay));
    EXPECT_TRUE(instance->Run());
    EXPECT_EQ(replay.GetText(), "<A v=\"G\">\n</A>\n<A v=\"0 7\">\n</A>\n<A v=\"1 7\">\n</A>\n");
    // With no recording open the result is null, and userData is overwritten with null rather than
    // left at its old value.
    EXPECT_EQ(parser.EndRecording(userData), nullptr);
    EXPECT_EQ(userData, nullptr);
}

TEST_F(SkinParserRepeatTest, AFatalErrorInRecordedContentLeavesNoRecorderBehind)
{
    parser.RegisterStartElementHandler("LIST",
                                       [&](Containers::INamedAttributes&)
                                       {
                                           parser.BeginRecording(nullptr);
                                           return true;
                                       });
    // The mismatched </R> stops the parse inside LIST, and no handler here calls EndRecording, so
    // the parser has to drop the recorder itself.
    EXPECT_FALSE(parser.ParseString("<R><LIST><A v='swallowed'/><A></R>"));
    trace.text.clear();
    EXPECT_TRUE(parser.ParseString("<R><A v='next'/></R>"));
    EXPECT_EQ(trace.text, "<R><A v=next></A></R>") << "the next document is handled, not recorded";
}
} // namespace
} // namespace Orvik::AppEngine
