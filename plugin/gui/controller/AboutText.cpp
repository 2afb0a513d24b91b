/*
 * Composes the about box's caption and body by appending to one string in a fixed order, leaving
 * out the optional parts that are empty. Null C strings count as empty, and nothing is kept
 * between calls.
 */
#include "plugin/gui/controller/AboutText.h"

#include "datamodel/objects/IConstProductInfo.h"

namespace Orvik::Audio::Plugin
{
namespace
{
// Constructing a std::string from a null pointer is undefined, so each C string passes through
// here first.
std::string OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}
} // namespace

CAboutText ComposeAboutText(const DataModel::Objects::IConstProductInfo* product, bool skins,
                            const CAboutSkinInfo& skin, const char* webAddress)
{
    CAboutText about;
    // The substitute name is for a null product only; a product whose name is null gets an empty
    // name.
    const std::string name = product != nullptr ? OrEmpty(product->GetName()) : "This Plug-in";
    about.caption = "About " + name;
    about.body = name;
    // With version 1.2 and vendor X the first line reads "Name (v1.2), by X"; without a version it
    // reads "Name, by X".
    if (product != nullptr)
    {
        const std::string version = OrEmpty(product->GetVersion());
        const std::string vendor = OrEmpty(product->GetVendor());
        if (!version.empty())
            about.body += " (v" + version + ")";
        if (!vendor.empty())
            about.body += ", by " + vendor;
    }
    if (skins)
    {
        if (!skin.name.empty())
            about.body += "\nSkin: " + skin.name;
        if (!skin.author.empty())
            about.body += "\nSkin design: " + skin.author;
        if (!skin.comment.empty())
            about.body += "\nSkin comment: " + skin.comment;
        // The engine version gets its line whenever skins are on, even when the skin names no
        // author or comment.
        about.body += "\nSKML engine version: " + skin.engineVersion;
    }
    if (product != nullptr)
        about.body += "\n\nCopyright " + OrEmpty(product->GetCopyright());
    about.body += "\n\nPowered by Tarnwell Audio";
    const std::string web = OrEmpty(webAddress);
    if (!web.empty())
        about.body += "\n" + web;
    return about;
}
} // namespace Orvik::Audio::Plugin
