#pragma once

#include "skin/app/CObjectDataProvider.h"
#include "skin/model/CBaseCustomAction.h"

#include <memory>
#include <string>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::AppEngine::GUIActions
{
// "CopyObject": puts a model object's value on the system clipboard in the
// format of its applicative type. The clipboard is replaced only when the
// data is ready; a failed copy keeps the old content and says nothing.
class CCopyObjectAction : public CBaseCustomAction
{
public:
    explicit CCopyObjectAction(const Containers::IConstNamedAttributes& attributes);

    // True when the object was found.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override { m_provider.reset(); }
    void Execute() override;

private:
    std::string m_objectId;
    std::string m_applicativeType;
    std::string m_context;
    std::unique_ptr<CObjectDataProvider> m_provider;
};
} // namespace Orvik::AppEngine::GUIActions
