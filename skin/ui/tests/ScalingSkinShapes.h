#pragma once

#include "foundation/serialization/TextEncodings.h"
#include "skin/model/CollectionItemBudget.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
// Skins that put one element kind n times into one kind of container, for
// the scaling test and benchmark: the n copies are the items of a collection
// "c" (or, in a FOREACH, the items that follow a collection "c"), so that
// setting "c.count" to 0 and back removes and rebuilds them. Past a
// collection's bound of 4,096 items the copies are shared out among
// collections "c", "c1", "c2", ... With "beside", 1,000 widgets and a
// collection of 256 items share the container.
struct CScalingElement
{
    const char* name;
    // The element's markup inside an item, naming its objects after
    // "$item_id$" (whose "_id" stem the container chooses).
    const char* markup;
    // A script engine must run its scripts.
    bool scripted = false;
    // At most four times this many copies load (sub-skins are bounded per
    // skin).
    int bound = 1 << 30;
    // The collection items each copy holds.
    int items = 0;
};

inline const std::vector<CScalingElement>& ScalingElements()
{
    static const std::vector<CScalingElement> elements = {
        {"WIDGET", "<WIDGET width='2' height='2'/>"},
        {"PARAM", "<PARAM id='$item_id$.p' max='9' exposed='1'/>"},
        {"PARAM_LINK", "<PARAM id='$item_id$.p' max='9'/><PARAM id='$item_id$.q' max='9'/>"
                       "<PARAM_LINK from='$item_id$.p' to='$item_id$.q'/>"},
        {"GROUP",
         "<PARAM id='$item_id$.p' max='9'/><GROUP id='$item_id$.g' object_ids='$item_id$.p' exposed='1'/>"},
        {"GROUP*", "<PARAM id='$item_id$.p' max='9'/><PARAM id='$item_id$.r' max='9'/>"
                   "<GROUP id='$item_id$.g' object_ids='$item_id$.*' exposed='1'/>"},
        {"TIMER", "<TIMER id='$item_id$.t' refresh_time_ms='10'/>"},
        {"ACTION", "<ACTION id='$item_id$.a' type='Script' script='run()' exposed='1'/>", true},
        {"CANVAS", "<CANVAS width='2' height='2' render_script='paint()'/>", true},
        {"SUB-SKIN",
         "<SKML_WIDGET width='2' height='2' innerSKML='&lt;SKIN&gt;&lt;WIDGET width=\"1\" "
         "height=\"1\"/&gt;&lt;/SKIN&gt;'/>",
         false, 60},
        {"REPEAT", "<REPEAT count='2'><WIDGET width='1' height='1'/></REPEAT>"},
        {"COLLECTION", "<COLLECTION id='$item_id$.n' count='2'><WIDGET width='1' height='1'/></COLLECTION>",
         false, 1 << 30, 2},
        {"FOREACH", "<FOREACH id='$item_id$.f' collection_id='pair'><WIDGET width='1' height='1'/></FOREACH>",
         false, 1 << 30, 2},
        {"ROW", "<ROW><WIDGET width='1' height='1'/><WIDGET width='1' height='1'/></ROW>"},
        {"COLUMN", "<COLUMN><WIDGET width='1' height='1'/><WIDGET width='1' height='1'/></COLUMN>"},
        {"TABLE", "<TABLE><TABLE_ROW><WIDGET width='1' height='1'/></TABLE_ROW></TABLE>"},
    };
    return elements;
}

inline const std::vector<const char*>& ScalingContainers()
{
    static const std::vector<const char*> containers = {"ROW",   "COLUMN",  "TABLE",
                                                        "items", "FOREACH", "sub-skin"};
    return containers;
}

// Whether the element can stand in the container: a sub-skin's own model has
// no script engine, so scripted elements stay out of sub-skins.
inline bool Fits(const CScalingElement& element, const std::string& container)
{
    return !(element.scripted && container == "sub-skin");
}

// Markup escaped for an attribute between single quotes.
inline std::string EscapeForAttribute(const std::string& text)
{
    const std::unique_ptr<char[]> escaped(Serialization::EscapeXmlText(text.c_str()));
    return escaped.get();
}

// The collections that hold n copies: "c", "c1", "c2", ..., as many as the
// copies need within a collection's bound.
inline int ScalingCollectionCount(int n)
{
    return (n + kMaxItemsPerCollection - 1) / kMaxItemsPerCollection;
}

inline std::string ScalingCollectionId(int index)
{
    return index == 0 ? std::string("c") : "c" + std::to_string(index);
}

// The collection items of the skin of n copies: each copy is an item, with
// the items it holds (and, in a FOREACH, the item of the collection it
// follows); "pair" has two in the skin and two in a sub-skin, "other" 256.
inline int ScalingItems(const CScalingElement& element, const std::string& container, int n, bool beside)
{
    const int perCopy = 1 + element.items + (container == "FOREACH" ? 1 : 0);
    return n * perCopy + 2 + (container == "sub-skin" ? 2 : 0) + (beside ? 256 : 0);
}

// The skin; the counts of its collections "c", "c1", ... set the number of
// copies.
inline std::string ScalingSkin(const CScalingElement& element, const std::string& container, int n,
                               bool beside)
{
    const int collections = ScalingCollectionCount(n);
    std::string copies;
    std::string exposed;
    for (int index = 0; index < collections; ++index)
    {
        const std::string id = ScalingCollectionId(index);
        const std::string count = std::to_string(n / collections + (index < n % collections ? 1 : 0));
        exposed += (index == 0 ? "" : ";") + id + ".count";
        // In a FOREACH the copies follow the collection, whose own items are
        // empty.
        if (container == "FOREACH")
            copies += "<COLLECTION id='" + id + "' count='" + count + "'/><FOREACH id='" + id +
                      ".e' collection_id='" + id + "'>" + element.markup + "</FOREACH>";
        else
            copies += "<COLLECTION id='" + id + "' count='" + count + "'>" + element.markup + "</COLLECTION>";
    }
    if (beside)
    {
        copies = "<REPEAT count='1000'><WIDGET width='1' height='1'/></REPEAT>" + copies +
                 "<COLLECTION id='other' count='256'><WIDGET width='1' height='1'/></COLLECTION>";
    }
    std::string body;
    if (container == "ROW" || container == "COLUMN")
        body = "<" + container + ">" + copies + "</" + container + ">";
    else if (container == "TABLE")
        body = "<TABLE><TABLE_ROW>" + copies + "</TABLE_ROW></TABLE>";
    else if (container == "sub-skin")
        body = "<SKML_WIDGET id='s' innerSKML='" +
               EscapeForAttribute("<SKIN><EXPOSED_OBJECTS object_ids='" + exposed +
                                  "'/><PARAM id='top' max='9'/>"
                                  "<COLLECTION id='pair' count='2'/><ROW>" +
                                  copies + "</ROW></SKIN>") +
               "'/>";
    else
        body = copies;
    return "<SKIN width='400' height='300'><EXPOSED_OBJECTS object_ids='" + exposed +
           "'/><PARAM id='top' max='9'/><COLLECTION id='pair' count='2'/>" + body + "</SKIN>";
}
} // namespace Orvik::AppEngine::Testing
