#include "skin/model/BuiltInModelActions.h"

#include "skin/model/CCustomActionFactoryMap.h"

namespace Orvik::AppEngine
{
namespace
{
CCustomActionFactoryMap& Table()
{
    static CCustomActionFactoryMap table;
    return table;
}
} // namespace

bool AddBuiltInModelActionPrototype(const char* name, ICustomActionFactory* prototype)
{
    return Table().Add(name, prototype, true, nullptr);
}

bool RemoveBuiltInModelActionPrototype(const char* name)
{
    return Table().Remove(name);
}

std::size_t GetBuiltInModelActionCount()
{
    return Table().GetCount();
}

const char* GetBuiltInModelActionName(std::size_t index)
{
    return Table().GetEntry(index).name.c_str();
}

const ICustomActionFactory& GetBuiltInModelActionPrototype(std::size_t index)
{
    return *Table().GetEntry(index).factory.Get();
}
} // namespace Orvik::AppEngine
