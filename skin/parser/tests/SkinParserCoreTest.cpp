/*
 * Checks the parser's core rules by feeding it short documents and comparing the return value, the
 * messages in the log and a trace that the fixture's handlers write as elements start and end. An
 * element appears in the trace as its start with its attributes, then its content, then its end,
 * so missing text shows which handler did not run. Several tests put their own handler in place of
 * a traced one, which takes that tag's start out of the trace. Others change the handlers between
 * parses of one parser, so the order of their steps matters. The last test uses a parser that
 * writes elements back as XML text.
 */
#include "skin/parser/CSkinParser.h"
#include "skin/parser/CSkinParserToXmlString.h"
#include "skin/parser/tests/SkinParserTestSupport.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Orvik::AppEngine
{
namespace
{
using Testing::CElementTrace;
using Testing::CRecordingLog;
using Testing::kError;
using Testing::kInfo;

class SkinParserCoreTest : public Testing::CTracedParserTest
{
protected:
    SkinParserCoreTest() : CTracedParserTest({"MODEL", "A", "B"}) {}
};

TEST_F(SkinParserCoreTest, RootRule)
{
    parser.SetRootElementName("MODEL");
    EXPECT_FALSE(parser.ParseString("<SKIN>\n<A/>\n</SKIN>"));
    EXPECT_TRUE(log.Has(kError, "Invalid file: root element must be 'MODEL'")) << log.All();
    EXPECT_EQ(trace.text, "<A></A>") << "the children of a wrong root are still handled";

    trace.text.clear();
    // The root is right this time, but its name comes back further down, which is an error of its
    // own.
    EXPECT_FALSE(parser.ParseString("<MODEL><A><MODEL/></A></MODEL>"));
    EXPECT_TRUE(log.Has(kError, "Invalid file: 'MODEL' is reserved for root element"));

    parser.SetRootElementName("");
    trace.text.clear();
    EXPECT_TRUE(parser.ParseString("<A><MODEL/></A>"));
    EXPECT_EQ(trace.text, "<A><MODEL></MODEL></A>");
}

TEST_F(SkinParserCoreTest, HandlersAreReplacedAndUnknownTagsReported)
{
    std::string calls;
    parser.RegisterStartElementHandler("A",
                                       [&calls](Containers::INamedAttributes&)
                                       {
                                           calls += "second";
                                           return true;
                                       });
    // A null element name is refused with false, whatever the handler.
    EXPECT_FALSE(
        parser.RegisterStartElementHandler(nullptr, [](Containers::INamedAttributes&) { return true; }));
    parser.SetWarnOnTagsWithoutHandler(true);
    EXPECT_TRUE(parser.ParseString("<B><A/><C/><C/><TEMPLATE_INNER_CONTENT/></B>"));
    EXPECT_EQ(calls, "second");
    // The two C tags and the TEMPLATE_INNER_CONTENT that stands outside a template account for the
    // three info messages; A and B have handlers and add none.
    EXPECT_EQ(log.Count(kInfo), 3);
    EXPECT_TRUE(log.Has(kInfo, "Skipping 'C': unknown tag"));
    EXPECT_TRUE(log.Has(kInfo, "Skipping 'TEMPLATE_INNER_CONTENT': unknown tag"));
    parser.SetWarnOnTagsWithoutHandler(false);
    EXPECT_TRUE(parser.ParseString("<B><C/></B>"));
    EXPECT_EQ(log.Count(kInfo), 3);
}

TEST_F(SkinParserCoreTest, AHandlerMayRemoveItselfWhileItRuns)
{
    std::string calls;
    // Captured by value, so the text lives inside the handler. If ResetHandlers destroyed the
    // running handler, the read after it would touch freed memory; the length keeps the text out
    // of the small buffer that common string types have.
    const std::string name = "a captured text that the handler reads after removing itself";
    parser.RegisterStartElementHandler("A",
                                       [this, &calls, name](Containers::INamedAttributes&)
                                       {
                                           parser.ResetHandlers();
                                           calls += name.substr(0, 1);
                                           return true;
                                       });
    EXPECT_TRUE(parser.ParseString("<B><A/><A/></B>"));
    EXPECT_EQ(calls, "a") << "the second A has no handler any more";
}

TEST_F(SkinParserCoreTest, ADirectiveGivesWayToARegisteredHandlerUntilTheDirectivesAreRegisteredAgain)
{
    int custom = 0;
    const auto registerCustom = [&]
    {
        parser.RegisterStartElementHandler("VARIABLE",
                                           [&custom](Containers::INamedAttributes&)
                                           {
                                               ++custom;
                                               return true;
                                           });
    };
    // Whether VARIABLE set the variable that A then shows.
    const auto variableSet = [&]
    {
        // VARIABLE sets v to 1 if the directive runs, and A's attribute then shows in the trace as
        // v=1. With another handler or none on VARIABLE, that text is missing.
        trace.text.clear();
        EXPECT_TRUE(parser.ParseString("<B><VARIABLE id='v' value='1'/><A v='$v$'/></B>"));
        return trace.text.find("v=1") != std::string::npos;
    };
    // ClearHandlers and ResetHandlers drop the trace's handlers as well. Without registering them
    // again, A would leave no text and variableSet would report false whatever VARIABLE did.
    const auto retrace = [&] { trace.Register(parser, {"A", "B"}); };

    EXPECT_TRUE(variableSet());
    registerCustom();
    EXPECT_FALSE(variableSet());
    EXPECT_EQ(custom, 1);
    parser.UnregisterStartElementHandler("VARIABLE");
    EXPECT_FALSE(variableSet()) << "the directive does not come back when its replacement goes";
    EXPECT_EQ(custom, 1);
    registerCustom();
    parser.RegisterDirectives();
    EXPECT_TRUE(variableSet()) << "registering the directives replaces a handler of theirs";
    EXPECT_EQ(custom, 1);
    // ClearHandlers takes the directives away with the other handlers, while ResetHandlers below
    // brings them back.
    parser.ClearHandlers();
    retrace();
    EXPECT_FALSE(variableSet());
    parser.ResetHandlers();
    retrace();
    EXPECT_TRUE(variableSet());
}

TEST_F(SkinParserCoreTest, AFailingHandlerFailsTheParseWhichGoesOn)
{
    parser.RegisterStartElementHandler("A", [](Containers::INamedAttributes&) { return false; });
    EXPECT_FALSE(parser.ParseString("<MODEL><A/><B/></MODEL>"));
    // The failing handler replaced the traced start of A, so A shows by its end alone. B after it
    // proves that the parse went on.
    EXPECT_EQ(trace.text, "<MODEL></A><B></B></MODEL>");
    EXPECT_TRUE(parser.ParseString("<MODEL><B/></MODEL>")) << "the next parse starts afresh";
}

TEST_F(SkinParserCoreTest, AFatalErrorEndsTheDocument)
{
    EXPECT_FALSE(parser.ParseString("<MODEL>\n<A/>\n<B></A>\n<B/></MODEL>"));
    EXPECT_EQ(trace.text, "<MODEL><A></A><B>");
    ASSERT_FALSE(log.entries.empty());
    // The test compares the start of the message up to the line number and leaves the wording
    // after it open.
    EXPECT_EQ(log.entries.back().text.rfind("Fatal error line 3: ", 0), 0u) << log.All();
    EXPECT_FALSE(parser.ParseString(nullptr));
    EXPECT_EQ(parser.GetCurrentLine(), 0);
    EXPECT_FALSE(parser.ParseString("")) << "an empty document is a fatal error";
}

TEST_F(SkinParserCoreTest, TheFileExistsCacheLivesForOneParse)
{
    TestSupport::CTempFolder folder;
    const std::string main = folder.File("main.xml");
    const std::string later = folder.File("later.png");
    std::ofstream(main) << "<MODEL><A/></MODEL>";
    // Starts as true, so the false expected after the first parse also proves that the handler
    // ran.
    bool seen = true;
    parser.RegisterStartElementHandler("A",
                                       [&](Containers::INamedAttributes&)
                                       {
                                           seen = parser.FileExists(later.c_str());
                                           return true;
                                       });
    EXPECT_TRUE(parser.ParseFile(main.c_str()));
    EXPECT_FALSE(seen);
    // The temporary stream closes at the end of the statement, so the file exists before the next
    // parse. An answer kept from the first parse would still say that it is missing.
    std::ofstream(later) << "x";
    EXPECT_TRUE(parser.ParseFile(main.c_str()));
    EXPECT_TRUE(seen) << "a file added before the next parse is found";
    EXPECT_FALSE(parser.FileExists(folder.Path().c_str())) << "a folder is no file";
}

TEST_F(SkinParserCoreTest, LineAndElementNameServeHandlers)
{
    std::string seen;
    parser.RegisterStartElementHandler("A",
                                       [&](Containers::INamedAttributes&)
                                       {
                                           seen += std::to_string(parser.GetCurrentLine()) +
                                                   parser.GetCurrentElementName() + ";";
                                           return true;
                                       });
    EXPECT_TRUE(parser.ParseString("<B><DEFINE><X base_type='A'/></DEFINE>\n\n<X/></B>"));
    EXPECT_EQ(seen, "3X;") << "an alias reports the tag written in the document";
}

TEST(SkinParserToXmlString, WritesElementsWithoutHandlerBack)
{
    CRecordingLog log;
    CSkinParserToXmlString parser(&log);
    EXPECT_TRUE(
        parser.ParseString("<svg><VARIABLE id='c' value='r&lt;&quot;'/><g fill='$c$'><REPEAT count='2'>"
                           "<rect x='$index$'/></REPEAT></g></svg>"));
    // The parser decodes the value to r followed by a less-than sign and a quote, and the writer
    // escapes both again. VARIABLE and REPEAT are carried out, not written: count 2 gives one rect
    // for index 0 and one for index 1.
    EXPECT_EQ(parser.GetText(), "<svg>\n<g fill=\"r&lt;&quot;\">\n<rect x=\"0\">\n</rect>\n<rect x=\"1\">\n"
                                "</rect>\n</g>\n</svg>\n");
}
} // namespace
} // namespace Orvik::AppEngine
