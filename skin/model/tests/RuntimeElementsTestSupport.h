#pragma once

#include "skin/model/tests/SkinModelFactoryTestSupport.h"

#include "datamodel/core/ICapture.h"
#include "datamodel/objects/IConstAction.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/IEventProvider.h"
#include "skin/parser/skinmodel/FindTypedObject.h"

#include <string>

namespace Orvik::AppEngine::Testing
{
// The user capture of a UI: a gesture is open while captured is set; counts
// the begin and end calls it gets.
class CTestCapture : public Core::ICapture
{
public:
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_begin; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_end; }
    bool IsCaptured() const override { return captured; }
    void BeginCapture() override { ++begins; }
    void EndCapture() override { ++ends; }

    bool captured = false;
    int begins = 0;
    int ends = 0;

private:
    Core::CEventProvider m_begin;
    Core::CEventProvider m_end;
};

// The fixture of the factory's runtime elements: a model document wrapped in
// MODEL, loaded with the pre-parse.
class RuntimeElementsTest : public SkinModelFactoryTest
{
protected:
    bool LoadModel(const std::string& body) { return Load("<MODEL>" + body + "</MODEL>", true); }

    template <class I> I* Find(const char* id) const
    {
        return FindTypedObject<I>(*model.GetObjectsDictionary(), id, nullptr, "");
    }
    int ScriptRuns() const { return engines.last != nullptr ? engines.last->commandRuns : 0; }
};
} // namespace Orvik::AppEngine::Testing
