#pragma once

#include "skin/app/model_actions/CPCADataPropertyValue.h"
#include "skin/model/CBaseCustomAction.h"
#include "skin/model/CBaseCustomActionFactory.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/ICollection.h"
#include "system/CAllowedFolders.h"
#include "system/CStringList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvik::AppEngine::ModelActions
{
// "PCAnalyze": reads chosen parameter values out of every preset file of
// folder trees (or of a files collection), runs a principal-component
// analysis over them, stores it in a custom property and publishes the
// presets' places on the two strongest components. Folder trees are walked
// with the bounded walk; preset files above kMaxPresetFileSize are skipped.
class CPCAnalyzeAction : public CBaseCustomAction
{
public:
    static constexpr std::int64_t kMaxPresetFileSize = 64 * 1024 * 1024;

    struct CAttributes
    {
        std::string propertyId;
        std::string paramIds;
        std::string paramPaths;
        std::string rootPath;
        std::string wildcards;
        std::string wildcardsStringId;
        std::string filesCollectionId;
        std::string resultsStringId;
        std::string resultsCollectionId;
        std::string accuracyParamId;
        std::string currentFilePathStringId;
    };

    explicit CPCAnalyzeAction(CAttributes attributes);

    // True when the custom property was found.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    class CPresetWalk;

    void CollectFiles();
    void ReadPreset(const char* root, const std::string& path);
    bool Admits(const std::string& path) const;
    bool ReadValues(const std::string& fullPath, std::vector<double>& values) const;
    void PublishAccuracy();
    void PublishResults();
    void RewriteFilesCollection();

    CAttributes m_attributes;
    System::CStringList m_roots;
    System::CAllowedFolders m_allowedFolders;
    std::string m_patterns;
    DataModel::ICaptureCustomProperty* m_property = nullptr;
    std::vector<DataModel::IConstCaptureParam*> m_params;
    DataModel::IConstCaptureString* m_wildcardsString = nullptr;
    DataModel::ICollection* m_filesCollection = nullptr;
    DataModel::ICaptureString* m_resultsString = nullptr;
    DataModel::ICollection* m_resultsCollection = nullptr;
    DataModel::ICaptureParam* m_accuracyParam = nullptr;
    DataModel::ICaptureString* m_currentFileString = nullptr;
    std::vector<std::string> m_names;
    std::vector<std::string> m_paths;
    std::vector<std::string> m_fullPaths;
    CPCADataPropertyValue m_working;
};

class CPCAnalyzeActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override { return new CPCAnalyzeActionFactory(); }
    ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;
};
} // namespace Orvik::AppEngine::ModelActions
