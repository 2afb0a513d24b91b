#pragma once

#include <string>

namespace Orvik::DataModel::Objects
{
class IConstProductInfo;
}

namespace Orvik::Audio::Plugin
{
// What the about box says of the loaded skin.
struct CAboutSkinInfo
{
    std::string name;
    std::string author;
    std::string comment;
    std::string engineVersion;
};

struct CAboutText
{
    std::string caption;
    std::string body;
};

// The about box's caption and text: the product with its version and maker,
// the skin lines when the user may choose skins, the copyright, the line
// "Powered by Tarnwell Audio" and the web address when there is one. A null
// product reads "This Plug-in".
CAboutText ComposeAboutText(const DataModel::Objects::IConstProductInfo* product, bool skins,
                            const CAboutSkinInfo& skin, const char* webAddress);
} // namespace Orvik::Audio::Plugin
