/*
 * Checks how templates are recorded, instantiated, nested, unloaded and stored. Most tests parse a
 * short document and compare the elements that come out with an expected trace; the last one
 * drives a template recorder directly. A use of a template replays its recorded elements with the
 * parameters filled in, pauses at the inner content marker for the children of the use, and then
 * goes on to the end.
 */
#include "foundation/serialization/CXmlDataObject.h"
#include "skin/parser/CSkinParser.h"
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

class SkinParserTemplatesTest : public Testing::CTracedParserTest
{
protected:
    // R is traced too, so the root encloses each expected text, while template names such as P or
    // T do not appear in it.
    SkinParserTemplatesTest() : CTracedParserTest({"R", "A", "B"}) {}
};

TEST_F(SkinParserTemplatesTest, ParametersAndMarkers)
{
    // P uses its default a=1 until a use passes a=2; the unknown $unused$ stays as text and the
    // surplus 'extra' is dropped. In M the child takes the place of the marker and of the marker's
    // own content. P has no marker, so its child follows the template's elements.
    EXPECT_TRUE(parser.ParseString(
        "<R><TEMPLATE id='P' a='1'><A v='$a$' u='$unused$'/></TEMPLATE><P/><P a='2' extra='x'/>"
        "<TEMPLATE id='M'><B><TEMPLATE_INNER_CONTENT><A v='never'/></TEMPLATE_INNER_CONTENT></B><A "
        "v='after'/>"
        "</TEMPLATE><M><A v='child'/></M><P><A v='sibling'/></P></R>"))
        << log.All();
    EXPECT_EQ(trace.text, "<R><A u=$unused$ v=1></A><A u=$unused$ v=2></A>"
                          "<B><A v=child></A></B><A v=after></A>"
                          "<A u=$unused$ v=1></A><A v=sibling></A></R>");
}

TEST_F(SkinParserTemplatesTest, TemplateMessages)
{
    // Errors do not stop this parse: it runs to the end and then returns false. The second
    // definition of T is dropped, so its use delivers 'first'. The doubled marker in D is reported
    // although D is never used.
    EXPECT_FALSE(
        parser.ParseString("<R><TEMPLATE><A/></TEMPLATE><TEMPLATE id='T'><A v='first'/></TEMPLATE>"
                           "<TEMPLATE id='T'><A v='second'/></TEMPLATE>"
                           "<TEMPLATE id='D'><TEMPLATE_INNER_CONTENT/><TEMPLATE_INNER_CONTENT/></TEMPLATE>"
                           "<T/></R>"));
    EXPECT_TRUE(log.Has(kError, "id attribute missing in template definition."));
    EXPECT_TRUE(log.Has(kError, "'T': template already defined."));
    EXPECT_TRUE(log.Has(kWarning, "TEMPLATE_INNER_CONTENT: cannot be used multiple times within a TEMPLATE"));
    EXPECT_EQ(trace.text, "<R><A v=first></A></R>");
}

TEST_F(SkinParserTemplatesTest, ATemplateUsingItselfEndsTheParseAt128Instances)
{
    int uses = 0;
    parser.RegisterStartElementHandler("A",
                                       [&uses](Containers::INamedAttributes&)
                                       {
                                           ++uses;
                                           return true;
                                       });
    // Each instance delivers one A and then uses T again, so 128 instances give 128 elements and
    // the next one is refused. The single error shows that the enclosing instances do not report
    // the failure again.
    EXPECT_FALSE(parser.ParseString("<R><TEMPLATE id='T'><A/><T/></TEMPLATE><T/></R>"));
    EXPECT_EQ(uses, 128);
    EXPECT_EQ(log.Count(kError), 1) << log.All();
    EXPECT_TRUE(log.Has(
        kError, "Line 1: Recursion detected: 'T has been recursively instantiated more than 128 times."));
}

TEST_F(SkinParserTemplatesTest, UnloadIsRefusedFromWithinTheTemplate)
{
    // The unload inside T is ignored and the replay goes on to its A. The later one, outside,
    // takes effect: the T after it leaves no trace, and T can be defined again, now with B,
    // without an error.
    EXPECT_TRUE(
        parser.ParseString("<R><TEMPLATE id='T'><TEMPLATE_INNER_CONTENT/><TEMPLATE_UNLOAD template_id='T'/>"
                           "<A/></TEMPLATE>\n<T/>\n<TEMPLATE_UNLOAD template_id='T'/><T/>"
                           "<TEMPLATE id='T'><B/></TEMPLATE><T/></R>"));
    EXPECT_TRUE(log.Has(kWarning,
                        "Line 2:'T: TEMPLATE_UNLOAD directive ignored. Cannot undefine a template from "
                        "within itself."))
        << log.All();
    EXPECT_EQ(trace.text, "<R><A></A><B></B></R>");
}

TEST_F(SkinParserTemplatesTest, DirectivesInsideATemplateRunAtEachUse)
{
    // The variable is set anew at each use, so n is 1 after the first T and 2 after the second.
    // The inner template is defined by the first use, which makes the second a duplicate and fails
    // the parse; it stays usable outside T.
    EXPECT_FALSE(parser.ParseString("<R><TEMPLATE id='T'><VARIABLE id='n' override='1' value='$p$'/>"
                                    "<TEMPLATE id='Inner'><B/></TEMPLATE></TEMPLATE>"
                                    "<T p='1'/><A v='$n$'/><T p='2'/><A v='$n$'/><Inner/></R>"));
    EXPECT_EQ(trace.text, "<R><A v=1></A><A v=2></A><B></B></R>");
    EXPECT_TRUE(log.Has(kError, "'Inner': template already defined."));
}

TEST_F(SkinParserTemplatesTest, TheStoredFormReplaysIdentically)
{
    CTemplateParser recorder(nullptr, "TEMPLATE", "TEMPLATE_INNER_CONTENT");
    Containers::CNamedAttributes definition;
    definition.SetAttribute("id", "T");
    definition.SetAttribute("a", "1");
    // Recording goes from StartTemplate through the element calls to EndTemplate, with the marker
    // recorded like an ordinary element.
    ASSERT_TRUE(recorder.StartTemplate(definition));
    Containers::CNamedAttributes attributes;
    attributes.SetAttribute("v", "$a$");
    recorder.StartElement("B", attributes);
    recorder.StartElement("TEMPLATE_INNER_CONTENT", Containers::CNamedAttributes());
    recorder.EndElement("TEMPLATE_INNER_CONTENT");
    recorder.StartElement("A", attributes);
    recorder.EndElement("A");
    recorder.EndElement("B");
    recorder.EndTemplate();

    Serialization::CXmlDataObject stored("Root", Serialization::kXmlAttributes);
    ASSERT_TRUE(recorder.GetTemplates().Serialize(stored));
    CTemplateParser read(nullptr, "TEMPLATE", "TEMPLATE_INNER_CONTENT");
    ASSERT_TRUE(read.GetTemplates().DeSerialize(stored));

    // The same replay runs from the recorded template and from the one read back. Passing a=2
    // against the default 1 shows that references were stored unresolved.
    for (CTemplateParser* source : {&recorder, &read})
    {
        trace.text.clear();
        Containers::CNamedAttributes parameters;
        parameters.SetAttribute("a", "2");
        // The instance replays into the fixture's parser, whose trace collects the elements.
        std::unique_ptr<IParsedTemplateInstance> instance(
            source->GetTemplates().Find("T")->Instantiate(parameters, parser));
        EXPECT_FALSE(instance->Run()) << "the replay waits at the marker";
        EXPECT_EQ(trace.text, "<B v=2>");
        EXPECT_TRUE(instance->Run());
        EXPECT_EQ(trace.text, "<B v=2><A v=2></A></B>");
    }
}
} // namespace
} // namespace Orvik::AppEngine
