/*
 * Ties a model to an XML file: the constructor reads the file into the model and then listens for
 * state changes, and each change writes the whole model out again.
 */
#include "plugin/gui/models/CGlobalModelAutoLoadSaveUtility.h"

#include "plugin/LoadXmlFile.h"
#include "plugin/SaveXmlFile.h"

#include "foundation/serialization/CXmlDataObject.h"
#include "skin/parser/skinmodel/ISkinModel.h"

#include <filesystem>

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr const char* kRootElement = "Global";
}

CGlobalModelAutoLoadSaveUtility::CGlobalModelAutoLoadSaveUtility(AppEngine::ISkinModel& model,
                                                                 const char* filePath)
    : m_model(model), m_filePath(filePath != nullptr ? filePath : ""),
      m_changedCommand(this, &CGlobalModelAutoLoadSaveUtility::OnModelChanged)
{
    const char* name = m_model.GetName();
    // For a file "global.model.xml" the key is "global.model", as only the last extension is cut.
    m_key = name != nullptr && *name != '\0' ? name : std::filesystem::path(m_filePath).stem().string();
    Serialization::CXmlDataObject file(kRootElement, Serialization::kXmlAttributes);
    if (LoadXmlFile(file, m_filePath.c_str()))
    {
        file.ReadObject(m_key.c_str(), m_model);
    }
    // Added after the read, so loading the stored values does not cause a save.
    if (Core::IEventProvider* changed = m_model.GetStateChangedEvent())
    {
        changed->AddListener(&m_changedCommand);
    }
}

CGlobalModelAutoLoadSaveUtility::~CGlobalModelAutoLoadSaveUtility()
{
    // The model's event must still be alive here, also when the model itself destroys this object.
    if (Core::IEventProvider* changed = m_model.GetStateChangedEvent())
    {
        changed->RemoveAllOf(&m_changedCommand);
    }
}

void CGlobalModelAutoLoadSaveUtility::OnModelChanged()
{
    Serialization::CXmlDataObject file(kRootElement, Serialization::kXmlAttributes);
    if (file.WriteObject(m_key.c_str(), m_model))
    {
        SaveXmlFileReplacing(file, m_filePath.c_str());
    }
}
} // namespace Orvik::Audio::Plugin
