#pragma once

#include "datamodel/CaptureIdentities.h"
#include "gui/dragdrop/IClipboardDataReceiver.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine
{
class IObjectFileLoader;

// Loads the first file of a file drop into a model object and writes its
// path (relative to the first root folder that holds it) and its name into
// strings of the model.
class CObjectFileDataReceiver : public GUI::IClipboardDataReceiver
{
public:
    // Takes the loader.
    explicit CObjectFileDataReceiver(IObjectFileLoader* loader);
    ~CObjectFileDataReceiver() override;

    // ","-separated patterns such as "*.wav"; "" or "*.*" accepts every file.
    void SetFileTypes(const char* types) { m_fileTypes = types != nullptr ? types : ""; }
    // Normalised folders.
    void SetRootPaths(std::vector<std::string> roots) { m_rootPaths = std::move(roots); }
    void SetDroppedFilePathString(DataModel::ICaptureString* string) { m_pathString = string; }
    void SetDroppedFileNameString(DataModel::ICaptureString* string) { m_nameString = string; }

    Containers::IConstValueIterator<const char*>* CreateFormatsIterator() override;
    bool CanReceive(System::IClipboard* data) override;
    bool Receive(System::IClipboard* data) override;

private:
    bool IsAcceptedFile(const std::string& path) const;

    std::unique_ptr<IObjectFileLoader> m_loader;
    std::string m_fileTypes;
    std::vector<std::string> m_rootPaths;
    std::vector<std::string> m_formats;
    DataModel::ICaptureString* m_pathString = nullptr;
    DataModel::ICaptureString* m_nameString = nullptr;
};
} // namespace Orvik::AppEngine
