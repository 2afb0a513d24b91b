/*
 * Checks that UTF-16 attributes come back as UTF-8 and that a repeated name replaces the earlier
 * value.
 */
#include "skin/parser/CXMLNamedAttributes.h"

#include <gtest/gtest.h>

namespace Orvik::AppEngine
{
namespace
{
TEST(XMLNamedAttributes, KeepsUtf8AndReplacesRepeatedNames)
{
    CXMLNamedAttributes attributes;
    attributes.AddXMLAttribute(u"name", u"caf\u00e9");
    attributes.AddXMLAttribute(u"name", u"second");
    const char16_t unpaired[] = {u'a', 0xD800, u'b', 0};
    attributes.AddXMLAttribute(u"broken", unpaired);
    EXPECT_EQ(attributes.GetCount(), 2);
    EXPECT_STREQ(attributes.GetValue("name"), "second");
    // The unpaired surrogate becomes U+FFFD, three bytes in UTF-8. The literal is split so that b
    // is not read as a hex digit.
    EXPECT_STREQ(attributes.GetValue("broken"), "a\xEF\xBF\xBD"
                                                "b");
}
} // namespace
} // namespace Orvik::AppEngine
