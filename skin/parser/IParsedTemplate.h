#pragma once

#include <string>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::AppEngine
{
class IParsedTemplateInstance;
class IParserElementHandler;

// Recorded SKML content (a template, a repeat body, an element's content)
// that can be replayed into any element handler.
class IParsedTemplate
{
public:
    // A new replay, owned by the caller, whose $name$ references take the
    // parameters (over the template's own defaults). Nothing runs yet.
    virtual IParsedTemplateInstance* Instantiate(const Containers::IConstNamedAttributes& parameters,
                                                 IParserElementHandler& handler) = 0;
    // The number of replays of this template that are alive.
    virtual int GetInstanceCount() const = 0;
    virtual ~IParsedTemplate() = default;
};

// One replay of recorded content.
class IParsedTemplateInstance
{
public:
    // Replays elements until the content's end (true) or until its inner
    // content marker (false); the next call goes on from there.
    virtual bool Run() = 0;
    // The text with this replay's parameters substituted.
    virtual void SubstituteVariables(const char* text, std::string& result) const = 0;
    virtual IParsedTemplate* GetTemplate() const = 0;
    virtual ~IParsedTemplateInstance() = default;
};
} // namespace Orvik::AppEngine
