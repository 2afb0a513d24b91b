#pragma once

#include "datamodel/TICaptureObjectWrapper.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/IParamInfo.h"

#include "foundation/core/TCommand.h"

#include <memory>

namespace Orvik::DataModel::Objects
{
// A string capture holding the ";"-separated items of an enumerated
// parameter and keeping the parameter's description in step with them: each
// new text installs an enumeration converter over the items, numbered from
// the minimum rounded half away from zero, and sets the maximum to that
// minimum plus the number of separators. An empty text installs the fallback
// converter instead (when there is one) and leaves the maximum alone.
//
// The description is borrowed: Disconnect (or destruction) must come before
// it goes. Disconnecting hands the description owned clones of the converters
// the builder installed, so nothing of the builder stays in use.
class CParamTextEnumValueBuilderString : public CCaptureString,
                                         public virtual TICaptureObjectWrapper<const char*, IConstStringInfo>
{
public:
    // The fallback converter (may be null) belongs to the builder from now on.
    explicit CParamTextEnumValueBuilderString(IParamInfo& param, IParamValueToText* fallback = nullptr);
    CParamTextEnumValueBuilderString(const CParamTextEnumValueBuilderString&) = delete;
    CParamTextEnumValueBuilderString& operator=(const CParamTextEnumValueBuilderString&) = delete;
    ~CParamTextEnumValueBuilderString() override;

    // Takes effect at the next parse.
    void SetCaseSensitive(bool caseSensitive) { m_converter.SetCaseSensitive(caseSensitive); }
    void SetOutOfBoundsText(const char* text);
    // Leaves the description with owned copies of the converters in use.
    void Disconnect() override;

protected:
    void StoreText(const char* text) override;

private:
    void UpdateParam();
    void OnRangeChanged();

    CEnumToText m_converter;
    std::unique_ptr<IParamValueToText> m_fallback;
    IParamInfo* m_param;
    Core::TCommand<CParamTextEnumValueBuilderString> m_rangeListener;
};
} // namespace Orvik::DataModel::Objects
