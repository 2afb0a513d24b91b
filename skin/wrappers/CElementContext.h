#pragma once

#include <string>
#include <string_view>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::AppEngine
{
class CSkinModelFactory;
class ISkinModel;
class ISkinModelExposure;

// What publishing the properties of one skin element needs: the skin model
// that takes the entries, the names the skin refers to (null: every name),
// the model factory whose description readers apply the element's info
// attributes, the element's attributes, its "id" and its pixel scale factor.
// The skin UI factory fills one per element; everything is borrowed.
class CElementContext
{
public:
    CElementContext(ISkinModel& model, const ISkinModelExposure* exposure, CSkinModelFactory& factory,
                    const Containers::IConstNamedAttributes& attributes, double pixelScale = 1.0);

    ISkinModel& GetModel() const { return m_model; }
    const ISkinModelExposure* GetExposure() const { return m_exposure; }
    CSkinModelFactory& GetFactory() const { return m_factory; }
    const Containers::IConstNamedAttributes& GetAttributes() const { return m_attributes; }
    // The element's "id"; empty when it has none.
    const std::string& GetId() const { return m_id; }
    bool HasId() const { return !m_id.empty(); }
    double GetPixelScale() const { return m_pixelScale; }

    // id + "." + property.
    std::string FullName(std::string_view property) const;
    bool IsExposed(const std::string& name) const;

private:
    ISkinModel& m_model;
    const ISkinModelExposure* m_exposure;
    CSkinModelFactory& m_factory;
    const Containers::IConstNamedAttributes& m_attributes;
    std::string m_id;
    double m_pixelScale;
};
} // namespace Orvik::AppEngine
