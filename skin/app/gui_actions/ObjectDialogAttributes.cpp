/*
 * Copies the object identifier, the applicative type and one context attribute into a new set for
 * an embedded action. A name for which the source gives null is left out of the copy rather than
 * set to empty text.
 */
#include "skin/app/gui_actions/ObjectDialogAttributes.h"

namespace Orvik::AppEngine::GUIActions
{
Containers::CNamedAttributes EmbeddedActionAttributes(const Containers::IConstNamedAttributes& attributes,
                                                      const char* contextName)
{
    Containers::CNamedAttributes embedded;
    for (const char* name : {"object_id", "applicative_type", contextName})
    {
        if (const char* value = attributes.GetValue(name))
        {
            embedded.SetAttribute(name, value);
        }
    }
    return embedded;
}
} // namespace Orvik::AppEngine::GUIActions
