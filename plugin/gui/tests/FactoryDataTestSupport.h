#pragma once

#include "plugin/tests/CStateHarness.h"

#include "datamodel/CaptureIdentities.h"
#include "foundation/runtime/IDynamicObject.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "skin/parser/skinmodel/ISkinModel.h"

#include <filesystem>
#include <string>

namespace Orvik::Audio::Plugin::Testing
{
// The factory data folder of the sources, as the module's build copies it.
inline std::filesystem::path FactoryDataSources()
{
    return ORVIK_FACTORY_DATA;
}

// Copies the sources' factory data into the test's data folder.
inline void InstallFactoryData(const CTestRoots& roots)
{
    const std::filesystem::path target = roots.config.GetDataPaths().GetDataFolderPath();
    std::filesystem::create_directories(target);
    std::filesystem::copy(FactoryDataSources(), target,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
}

template <class I> I* FindIn(AppEngine::ISkinModel* model, const char* name)
{
    Runtime::IDynamicObject* object = model->GetObjectsDictionary()->Find(name);
    return object != nullptr ? static_cast<I*>(object->GetInterface(Runtime::TTypeIdentity<I>::Id)) : nullptr;
}
} // namespace Orvik::Audio::Plugin::Testing
