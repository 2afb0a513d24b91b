/*
 * Tests choosing one plug-in from a shell, a module that offers several, and restoring that choice
 * later. The shared fixture's Load takes a prepared answer to the choice dialog and counts how
 * often it was asked. The first test stores the chosen value in a record and restores it into a
 * new value, with CProbeFolderSetting giving both the same plug-in folder. The probe's call log
 * then shows what the restore asked of the module.
 */
#include "foundation/serialization/CMemDataObject.h"
#include "hosting/tests/TPluginChoiceTest.h"
#include "hosting/vst2/CVSTPluginPropertyLoader.h"
#include "hosting/vst2/CVSTPluginPropertyValue.h"
#include "hosting/vst2/tests/CProbeModule.h"
#include "plugin/vst2/abi/Opcodes.h"

#include "datamodel/objects/CCaptureString.h"
#include "foundation/runtime/INamedObjectsFactory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

using namespace Orvik;
using namespace Orvik::Audio::VSTHost;

namespace
{
// Answers a single setting, and only when it is asked for as a constant string; other requests get
// null. It keeps no pointer to the strings it hands out.
class CProbeFolderSetting : public virtual Runtime::INamedObjectsFactory
{
public:
    void* Create(const char* name, const char* interfaceId, void*) const override
    {
        if (std::strcmp(name, "vst_plugins_paths") != 0 ||
            std::strcmp(interfaceId, Runtime::TTypeIdentity<DataModel::IConstCaptureString>::Id) != 0)
            return nullptr;
        // The caller gets a void pointer and treats it as this interface, so the conversion to the
        // interface has to happen before the type is lost.
        return static_cast<DataModel::IConstCaptureString*>(
            new DataModel::Objects::CCaptureString(ORVIK_VST2_PROBES_DIR));
    }
    bool CanCreate(const char*, const char*) const override { return true; }
    bool DestroyObject(void*, const char*) const override { return false; }
    Containers::IConstValueIterator<const char*>* GetNames() const override { return nullptr; }
};

using VSTShellChoice = Audio::PluginHost::Testing::TPluginChoiceTest<CVSTPluginPropertyLoader>;
} // namespace

TEST_F(VSTShellChoice, TheUserChoosesAShellMemberAndARestoreLoadsItWithoutAsking)
{
    Testing::CProbeModule probe("probe_shell");
    int dialogs = 0;
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> chosen = Load(probe.path, 1, dialogs);
    EXPECT_EQ(dialogs, 1);
    auto* value = dynamic_cast<CVSTPluginPropertyValue*>(chosen.get());
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->GetPlugin(), nullptr);
    // Answer 1 picks the member with this ID, which the restored value must show again.
    EXPECT_EQ(value->GetPluginID(), 0x53680002);
    EXPECT_STREQ(value->GetPluginName().GetCString(), "Probe");

    CProbeFolderSetting setting;
    value->ConnectPreferences(&setting);
    Serialization::CMemDataObject record;
    ASSERT_TRUE(value->Serialize(record));
    char* path = nullptr;
    ASSERT_TRUE(record.ReadString("path", path));
    // The string read from the record is an array the reader must free.
    std::unique_ptr<char[]> owned(path);
    // The stored path is relative to the folder setting and has no extension.
    EXPECT_STREQ(path, "probe_shell");

    const std::size_t mark = probe.Mark();
    CVSTPluginPropertyValue restored;
    // Must come before DeSerialize, which needs the folder to turn the stored name back into a
    // file.
    restored.ConnectPreferences(&setting);
    ASSERT_TRUE(restored.DeSerialize(record));
    ASSERT_NE(restored.GetPlugin(), nullptr);
    EXPECT_EQ(restored.GetPluginID(), 0x53680002);
    // Only the chosen member was asked for: the shell was not listed again.
    const std::vector<std::int32_t> calls = probe.CallsSince(mark);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), OrvikExt::VSTPlugin::effShellGetNextPlugin), 0);
}

TEST_F(VSTShellChoice, CancellingTheChoiceGivesNoValue)
{
    Testing::CProbeModule probe("probe_shell");
    int dialogs = 0;
    // The answer -1 cancels: the dialog was still shown once, but there is no value.
    EXPECT_EQ(Load(probe.path, -1, dialogs), nullptr);
    EXPECT_EQ(dialogs, 1);
}
