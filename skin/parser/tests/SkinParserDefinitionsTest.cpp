/*
 * Covers the definitions that give a tag a new name and default attributes: how a use resolves to
 * its base type, which definitions are refused or overridden, and what ends a DEFINE section. The
 * fixture's tests drive the whole parser and read the outcome from trace and log. The fixture
 * traces R, PARAM and A, so a defined name shows as the traced tag it resolves to, or not at all.
 * The last test works on the definition table alone, copying it and sending it through its stored
 * form.
 */
#include "foundation/serialization/CXmlDataObject.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/tests/SkinParserTestSupport.h"

#include <gtest/gtest.h>

namespace Orvik::AppEngine
{
namespace
{
using Testing::CElementTrace;
using Testing::CRecordingLog;
using Testing::kError;
using Testing::kWarning;

class SkinParserDefinitionsTest : public Testing::CTracedParserTest
{
protected:
    SkinParserDefinitionsTest() : CTracedParserTest({"R", "PARAM", "A"}) {}
};

TEST_F(SkinParserDefinitionsTest, AliasesAddTheirDefaultsAndChainsResolveNearestFirst)
{
    EXPECT_TRUE(parser.ParseString(
        "<R><VARIABLE id='v' value='var'/><DEFINE><KNOB base_type='PARAM' min='0' max='$v$'/>"
        "<BIG base_type='KNOB' max='10' size='big'/></DEFINE>"
        "<KNOB min='5'/><BIG/><UNDEFINE><KNOB/><NEVER/></UNDEFINE><KNOB/></R>"));
    // KNOB's own min of 5 beats the default 0, and max comes from the variable. BIG first takes
    // its own defaults, max 10 and size big; KNOB then adds the missing min 0 but leaves max and
    // base_type as they are. The last KNOB leaves no trace because UNDEFINE removed it, and
    // undefining the unknown NEVER does not fail the parse.
    EXPECT_EQ(trace.text, "<R><PARAM base_type=PARAM max=var min=5></PARAM>"
                          "<PARAM base_type=KNOB max=10 min=0 size=big></PARAM></R>");
}

TEST_F(SkinParserDefinitionsTest, DefinitionMessages)
{
    EXPECT_FALSE(
        parser.ParseString("<R><DEFINE><PARAM base_type='A'/><X/><Y base_type='Y'/><Z base_type=''/>"
                           "<W base_type='A'/><W base_type='PARAM'/><W base_type=''/></DEFINE><W/></R>"));
    EXPECT_TRUE(log.Has(kError,
                        "PARAM: you cannot redefine reserved elements. Please choose another name for your "
                        "definition"));
    EXPECT_TRUE(log.Has(kError, "X: invalid definition, the mandatory 'base_type' attribute is not defined"));
    EXPECT_TRUE(log.Has(kError, "Y: base_type cannot be the same as the defined element name."));
    // W is defined three times, and the second and third definitions each warn.
    EXPECT_EQ(log.Count(kWarning), 2) << log.All();
    EXPECT_TRUE(log.Has(kWarning,
                        "W: this element has already been defined. The new definition overrides the "
                        "previous one."));
    EXPECT_EQ(trace.text, "<R></R>") << "the empty base type left W undefined";
}

TEST_F(SkinParserDefinitionsTest, ANestedDefineIsRefusedAndItsEndEndsDefineMode)
{
    EXPECT_FALSE(parser.ParseString("<R><DEFINE><DEFINE/><X base_type='A'/></DEFINE></R>"));
    EXPECT_TRUE(log.Has(kError,
                        "DEFINE: you cannot redefine reserved elements. Please choose another name for your "
                        "definition"));
    EXPECT_EQ(trace.text, "<R></R>") << "X after the inner end is an ordinary element without handler";
}

TEST_F(SkinParserDefinitionsTest, ATemplateNamedEndTagInsideDefineLeavesTheOpenUseAlone)
{
    // The TEMPLATE's end tag inside DEFINE does not end the use of T that is
    // still open around it.
    EXPECT_TRUE(parser.ParseString("<R><TEMPLATE id='T'><A n='open'/><TEMPLATE_INNER_CONTENT/><A n='close'/>"
                                   "</TEMPLATE><T><DEFINE><T base_type=''/></DEFINE><A n='inside'/></T></R>"))
        << log.All();
    // T's content lands where TEMPLATE_INNER_CONTENT stands, between open and close. Had the use
    // ended inside DEFINE, the inside element would not be in that place.
    EXPECT_EQ(trace.text, "<R><A n=open></A><A n=inside></A><A n=close></A></R>");
}

TEST_F(SkinParserDefinitionsTest, AnAliasCycleStopsTheParse)
{
    EXPECT_FALSE(
        parser.ParseString("<R><DEFINE><X base_type='Y'/><Y base_type='X'/></DEFINE>\n<X/><A/></R>"));
    EXPECT_TRUE(log.Has(kError, "Line 2: X: more than 32 aliases in a chain; the parse stops.")) << log.All();
    // X leads to Y and Y back to X, so the chain ends at the bound of 32. The stop is at once:
    // neither A nor the end of R is traced.
    EXPECT_EQ(trace.text, "<R>");
    trace.text.clear();
    EXPECT_TRUE(parser.ParseString("<R><A/></R>")) << "the next document parses";
    EXPECT_EQ(trace.text, "<R><A></A></R>");
}

TEST(DefineParser, CopiesKeepExistingDefinitionsAndTheStoredFormReadsBack)
{
    CDefineParser first(nullptr);
    Containers::CNamedAttributes knob;
    knob.SetAttribute("base_type", "PARAM");
    knob.SetAttribute("max", "1");
    first.Define("KNOB", knob);
    Containers::CNamedAttributes other;
    other.SetAttribute("base_type", "A");
    first.Define("OTHER", other);

    CDefineParser second(nullptr);
    Containers::CNamedAttributes own;
    own.SetAttribute("base_type", "OWN");
    // KNOB now exists in both tables with different base types, which shows which one a copy
    // keeps.
    second.Define("KNOB", own);
    second.CopyDefinitions(first);
    EXPECT_STREQ(second.GetBaseType("KNOB"), "OWN");
    EXPECT_STREQ(second.GetBaseType("OTHER"), "A");

    Serialization::CXmlDataObject stored("Root", Serialization::kXmlAttributes);
    ASSERT_TRUE(first.Serialize(stored));
    CDefineParser read(nullptr);
    ASSERT_TRUE(read.DeSerialize(stored));
    EXPECT_EQ(read.GetCount(), 2u);
    Containers::CNamedAttributes use;
    // Returns the base type and adds the stored defaults to the attributes of the use, which were
    // empty before.
    EXPECT_STREQ(read.ApplyDefinition("KNOB", use), "PARAM");
    EXPECT_STREQ(use.GetValue("max"), "1");
}
} // namespace
} // namespace Orvik::AppEngine
