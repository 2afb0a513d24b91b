#include "skin/app/model_actions/CHttpUrl.h"

#include <gtest/gtest.h>

namespace Orvik::AppEngine::Testing
{
namespace
{
using ModelActions::CHttpUrl;

struct UrlCase
{
    const char* text;
    bool parses;
    bool secure = false;
    const char* host = "";
    int port = 0;
    const char* target = "";
};

class HttpUrlTest : public ::testing::TestWithParam<UrlCase>
{
};

TEST_P(HttpUrlTest, TakesHttpUrlsApart)
{
    const UrlCase& c = GetParam();
    CHttpUrl url;
    url.host = "before";
    ASSERT_EQ(url.Parse(c.text), c.parses) << c.text;
    if (!c.parses)
    {
        EXPECT_EQ(url.host, "before") << "unchanged";
        return;
    }
    EXPECT_EQ(url.secure, c.secure);
    EXPECT_EQ(url.host, c.host);
    EXPECT_EQ(url.port, c.port);
    EXPECT_EQ(url.target, c.target);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, HttpUrlTest,
    ::testing::Values(UrlCase{"http://example.com", true, false, "example.com", 80, "/"},
                      UrlCase{"HTTPS://example.com/a/b?c=d#frag", true, true, "example.com", 443, "/a/b?c=d"},
                      UrlCase{"http://127.0.0.1:8080/x", true, false, "127.0.0.1", 8080, "/x"},
                      UrlCase{"http://[fe80::1]/", true, false, "fe80::1", 80, "/"},
                      UrlCase{"https://[::ffff:10.0.0.1]:8443?q", true, true, "::ffff:10.0.0.1", 8443, "/?q"},
                      UrlCase{"http://host/a b?c d", true, false, "host", 80, "/a%20b?c%20d"},
                      UrlCase{"http://h\xc3\xa9/", true, false, "h\xc3\xa9", 80, "/"},
                      UrlCase{"ftp://example.com/", false}, UrlCase{"file:///etc/passwd", false},
                      UrlCase{"javascript://x", false}, UrlCase{"example.com", false},
                      UrlCase{"http://", false}, UrlCase{"http://:80/", false},
                      UrlCase{"http://[fe80::zz]/", false}, UrlCase{"http://[fe80::1/", false},
                      UrlCase{"http://[fe80::1]x/", false}, UrlCase{"http://[]/", false},
                      UrlCase{"http://host:/", false}, UrlCase{"http://host:0/", false},
                      UrlCase{"http://host:65536/", false}, UrlCase{"http://host:12a/", false},
                      UrlCase{"http://user:pass@host/", false}, UrlCase{"http://a b/", false},
                      UrlCase{"http://host/\n", false}, UrlCase{"http://host/\x7f", false},
                      UrlCase{"http://host/#\r\nx", false}, UrlCase{"http://host\t/", false}));

TEST(HttpLocation, IsMadeAbsoluteAgainstTheRequestedUrl)
{
    const std::string requested = "http://h:81/a/b?q#f";
    EXPECT_EQ(ModelActions::ResolveLocation(requested, "/c"), "http://h:81/c");
    EXPECT_EQ(ModelActions::ResolveLocation(requested, "c?x"), "http://h:81/a/c?x");
    EXPECT_EQ(ModelActions::ResolveLocation(requested, "//other/d"), "http://other/d");
    EXPECT_EQ(ModelActions::ResolveLocation(requested, "https://x/y"), "https://x/y");
    EXPECT_EQ(ModelActions::ResolveLocation("http://h", "c"), "http://h/c");
    EXPECT_EQ(ModelActions::ResolveLocation(requested, ""), "");
}
} // namespace
} // namespace Orvik::AppEngine::Testing
