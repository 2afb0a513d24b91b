/*
 * Copies values between live model objects and a model state, in both directions. Storing and
 * restoring each start with an empty group path and recurse into the nested states of groups and
 * metadata, sharing that path so that cycles and depth are checked across the whole recursion.
 * Objects are asked for their interfaces at run time, so one object can feed several lists.
 * Storing clones what it keeps and sorts it by name; restoring sets collection counts first, then
 * nested states, then defaults for objects the state does not mention, and stored values last. The
 * persistence policy is asked before a value is taken or applied.
 */
#include "skin/parser/skinmodel/CModelState.h"
#include "skin/parser/skinmodel/MetadataItemsCollection.h"
#include "skin/parser/skinmodel/ModelStateNesting.h"

#include "datamodel/CDataModelPersistencyPolicy.h"
#include "datamodel/CaptureIdentities.h"
#include "datamodel/ICollection.h"
#include "datamodel/IObjectInfo.h"
#include "datamodel/IObjectsGroup.h"
#include "datamodel/objects/ICustomPropertyInit.h"
#include "datamodel/objects/ICustomPropertyInitFactory.h"

#include "foundation/runtime/CDynamicObjectsDictionary.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "foundation/runtime/IConstDynamicObjectsDictionary.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>

namespace Orvik::AppEngine
{
// The groups that the store or restore in progress is inside, and how deep
// its nested states go. A group met again inside itself is skipped, and no
// state nests deeper than a stream can be read back.
class CModelState::CGroupPath
{
public:
    // The outermost state is at depth 0, so a limit of 3 would allow states at depths 0, 1 and 2.
    // The reader refuses at the same level, which is why this tests the depth of the state about
    // to be made and not the current one.
    bool CanNest() const { return m_depth + 1 < kMaxModelStateNesting; }
    // Metadata steps put null on the path. Callers pass only groups they have already tested for
    // null, so those entries match nothing.
    bool Contains(const void* group) const
    {
        return std::find(m_groups.begin(), m_groups.end(), group) != m_groups.end();
    }

    // Keeps the path one level deeper for its own lifetime.
    class CStep
    {
    public:
        // Must be created before the nested call and outlive it. The nested call sees the group on
        // the path only then, and the destructor takes off the last entry, which is the right one
        // only while steps end in reverse order of their start.
        CStep(CGroupPath& path, const void* group) : m_path(path)
        {
            ++m_path.m_depth;
            m_path.m_groups.push_back(group);
        }
        CStep(const CStep&) = delete;
        CStep& operator=(const CStep&) = delete;
        ~CStep()
        {
            m_path.m_groups.pop_back();
            --m_path.m_depth;
        }

    private:
        CGroupPath& m_path;
    };

private:
    // Holds one entry for each live step, innermost last, so it only knows the groups being worked
    // on now. A group reached twice side by side is handled both times.
    std::vector<const void*> m_groups;
    int m_depth = 0;
};

namespace
{
const DataModel::IDataModelPersistencyPolicy& Policy()
{
    return DataModel::CDataModelPersistencyPolicy::GetInstance();
}

// Accepts null, so the result of a dictionary lookup can be passed straight in and callers test
// one pointer for both a missing object and a missing interface.
template <class T> T* Query(Runtime::IDynamicObject* object)
{
    return object != nullptr ? static_cast<T*>(object->GetInterface(Runtime::TTypeIdentity<T>::Id)) : nullptr;
}

// Calls visit(name, object) for every entry of the dictionary, in its order;
// nothing when it gives no walk of its objects or of its names.
template <class Visit> void ForEachObject(const Runtime::IConstDynamicObjectsDictionary& objects, Visit visit)
{
    const std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> values(objects.GetObjects());
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(objects.GetNames());
    if (values == nullptr || names == nullptr)
    {
        return;
    }
    // Names and objects are paired purely by position, so both walks must advance together. The
    // loop ends with the shorter one.
    for (values->Reset(), names->Reset(); !values->IsDone() && !names->IsDone();
         values->Next(), names->Next())
    {
        visit(names->GetValue(), values->GetValue());
    }
}

// The entry name without its suffix, or none when it does not end with it.
bool StripSuffix(const std::string& name, const char* suffix, std::string& stem)
{
    const std::size_t length = std::char_traits<char>::length(suffix);
    if (name.size() < length || name.compare(name.size() - length, length, suffix) != 0)
    {
        return false;
    }
    stem = name.substr(0, name.size() - length);
    return true;
}

template <class Capture>
bool MaySave(const Containers::IConstNamedAttributes* context, const Capture& capture)
{
    return Policy().CanSaveObject(context, &capture.GetInfo());
}
} // namespace

bool CModelState::StoreObjects(const Runtime::IConstDynamicObjectsDictionary& objects,
                               const Containers::IConstNamedAttributes* context, bool partial)
{
    CGroupPath path;
    return Store(objects, context, partial, path);
}

// Clearing first keeps the factory, so a nested state can be given its factory before this call.
// The context and the partial flag are set after it because clearing resets both.
bool CModelState::Store(const Runtime::IConstDynamicObjectsDictionary& objects,
                        const Containers::IConstNamedAttributes* context, bool partial, CGroupPath& path)
{
    Clear();
    m_context = context;
    m_partial = partial;
    ForEachObject(objects,
                  [&](const char* name, Runtime::IDynamicObject* object)
                  {
                      if (auto* collection = Query<DataModel::ICollection>(object))
                      {
                          // The suffix marks the entry as a count and is stripped again on restore
                          // to find the collection. No policy is asked here; the restore asks it
                          // for the count parameter.
                          m_collectionCounts.emplace_back(std::string(name) + ".count",
                                                          collection->GetCount());
                      }
                  });
    ForEachObject(objects,
                  [&](const char* name, Runtime::IDynamicObject* object)
                  {
                      const auto* info = Query<DataModel::IConstObjectInfo>(object);
                      // The tests below are independent of each other, so an object offering
                      // several interfaces gets an entry in each matching list.
                      if (info != nullptr && info->GetMetaData() != nullptr && path.CanNest())
                      {
                          Runtime::CDynamicObjectsDictionary items;
                          if (CollectSavableMetadataItems(*info->GetMetaData(), items, context, &Policy()))
                          {
                              // Metadata is no group, so the step adds depth only. The reference
                              // to the new entry stays valid during the recursion because the
                              // nested call fills its own lists and not this one.
                              const CGroupPath::CStep step(path, nullptr);
                              Nested& entry = m_meta.emplace_back();
                              entry.name = std::string(name) + ".meta";
                              entry.value.SetCustomPropertyInitFactory(m_factory);
                              entry.value.Store(items, context, partial, path);
                          }
                      }
                      if (auto* param = Query<DataModel::ICaptureParam>(object);
                          param != nullptr && MaySave(context, *param))
                      {
                          m_params.emplace_back(name, param->GetValue());
                      }
                      if (auto* curve = Query<DataModel::ICaptureCurve>(object);
                          curve != nullptr && MaySave(context, *curve))
                      {
                          Curve& entry = m_curves.emplace_back();
                          entry.name = name;
                          // A clone keeps the snapshot detached: later changes to the live curve
                          // do not reach it.
                          entry.SetValue(curve->GetValue().Clone());
                      }
                      if (auto* surface = Query<DataModel::ICaptureSurface>(object);
                          surface != nullptr && MaySave(context, *surface))
                      {
                          Surface& entry = m_surfaces.emplace_back();
                          entry.name = name;
                          entry.SetValue(surface->GetValue().Clone());
                      }
                      if (auto* text = Query<DataModel::ICaptureString>(object);
                          text != nullptr && MaySave(context, *text))
                      {
                          const char* value = text->GetValue();
                          // The entry holds its own text and is never built from a null pointer.
                          m_strings.emplace_back(name, value != nullptr ? value : "");
                      }
                      if (auto* property = Query<DataModel::ICaptureCustomProperty>(object);
                          property != nullptr && MaySave(context, *property))
                      {
                          Property& entry = m_properties.emplace_back();
                          entry.name = name;
                          entry.SetValue(property->GetValue().Clone());
                          if (DataModel::Objects::ICustomPropertyInit* init =
                                  m_factory != nullptr ? m_factory->Create() : nullptr)
                          {
                              // The initializer is connected to the property's info before the
                              // entry gets it, which is what lets the inits-done flag be set at
                              // the end. Without a factory the entry keeps its value and gets no
                              // initializer here.
                              init->Connect(&property->GetInfo());
                              entry.SetValueInit(init);
                          }
                      }
                      // If group A holds B and B holds A, the result is A with B nested in it, and
                      // the inner A is skipped. Without the path test the recursion would go on
                      // until the depth limit.
                      if (auto* group = Query<DataModel::IObjectsGroup>(object);
                          group != nullptr && Policy().CanSaveObject(context, &group->GetInfo()) &&
                          !path.Contains(group) && path.CanNest())
                      {
                          const CGroupPath::CStep step(path, group);
                          Nested& entry = m_groups.emplace_back();
                          entry.name = name;
                          entry.value.SetCustomPropertyInitFactory(m_factory);
                          entry.value.Store(group->GetObjects(), context, partial, path);
                      }
                  });
    SortEntries();
    // Set because the entries were given connected initializers above, so a following restore does
    // not make new ones.
    m_initsDone = m_factory != nullptr;
    return m_initsDone;
}

bool CModelState::RestoreObjects(const Runtime::IConstDynamicObjectsDictionary& objects)
{
    CGroupPath path;
    return Restore(objects, path);
}

void CModelState::RestoreCollectionCounts(const Runtime::IConstDynamicObjectsDictionary& objects)
{
    // A collection may clamp the count it is given, so an entry counts as
    // done once its count was set; a change may create collections, so the
    // scan starts again after each.
    std::vector<bool> done(m_collectionCounts.size(), false);
    // Suppose "a.count" and "b.count" are stored and setting b creates a. The first pass finds no
    // a and sets b, the second sets a, and the third changes nothing and ends the loop. Each
    // changing pass marks one more entry as done, so there is at most one pass more than there are
    // entries.
    for (bool changed = true; changed;)
    {
        changed = false;
        for (std::size_t index = 0; index < m_collectionCounts.size() && !changed; ++index)
        {
            const Count& entry = m_collectionCounts[index];
            std::string stem;
            if (done[index] || !StripSuffix(entry.name, ".count", stem))
            {
                continue;
            }
            auto* collection = Query<DataModel::ICollection>(objects.Find(stem.c_str()));
            // An equal count is not marked as done, so the entry is looked at again if a later
            // change alters that collection.
            if (collection == nullptr || collection->GetCount() == entry.value)
            {
                continue;
            }
            Runtime::IDynamicObject* countParam = collection->GetCountParam();
            // A collection without a count parameter has nothing to ask the policy about, and its
            // count is set directly.
            if (countParam != nullptr &&
                !Policy().CanRestoreObject(&m_context, Query<DataModel::IConstObjectInfo>(countParam)))
            {
                continue;
            }
            done[index] = true;
            collection->SetCount(entry.value);
            changed = true;
        }
    }
}

// Gives the default value to objects that the state holds no value for, so that a full restore
// does not depend on what the objects held before.
void CModelState::ResetAbsentObjects(const Runtime::IConstDynamicObjectsDictionary& objects)
{
    std::unordered_set<std::string> skipped;
    const auto skip = [&skipped](const auto& entries)
    {
        for (const auto& entry : entries)
        {
            skipped.insert(entry.name);
        }
    };
    skip(m_params);
    skip(m_curves);
    skip(m_surfaces);
    skip(m_strings);
    skip(m_properties);
    // These entries carry the suffixed name, so an object listed as "tabs.count" is left alone and
    // the count restored earlier is not reset through it.
    skip(m_collectionCounts);
    // Resetting a value may change the dictionary (a count parameter builds
    // or deletes items), so the names are taken first and looked up again.
    std::vector<std::string> absent;
    ForEachObject(objects,
                  [&](const char* name, Runtime::IDynamicObject*)
                  {
                      // The first object of a name stands for it.
                      if (skipped.insert(name).second)
                      {
                          absent.emplace_back(name);
                      }
                  });
    const auto mayRestore = [this](const auto& capture)
    { return Policy().CanRestoreObject(&m_context, &capture.GetInfo()); };
    for (const std::string& name : absent)
    {
        // Each kind looks the object up anew instead of keeping one pointer, because the value set
        // just before may have removed the object.
        if (auto* param = Query<DataModel::ICaptureParam>(objects.Find(name.c_str()));
            param && mayRestore(*param))
        {
            param->SetValue(param->GetInfo().GetDefaultValue());
        }
        if (auto* curve = Query<DataModel::ICaptureCurve>(objects.Find(name.c_str()));
            curve && mayRestore(*curve))
        {
            curve->SetValue(curve->GetInfo().GetDefaultValue());
        }
        if (auto* surface = Query<DataModel::ICaptureSurface>(objects.Find(name.c_str()));
            surface && mayRestore(*surface))
        {
            surface->SetValue(surface->GetInfo().GetDefaultValue());
        }
        if (auto* text = Query<DataModel::ICaptureString>(objects.Find(name.c_str()));
            text && mayRestore(*text))
        {
            text->SetValue(text->GetInfo().GetDefaultValue());
        }
        if (auto* property = Query<DataModel::ICaptureCustomProperty>(objects.Find(name.c_str()));
            property && mayRestore(*property))
        {
            property->SetValue(property->GetInfo().GetDefaultValue());
        }
    }
}

// The order matters: counts come first so that the items they create can be found by the later
// steps. The results of nested calls are ignored, and each nested state uses its own context and
// partial flag.
bool CModelState::Restore(const Runtime::IConstDynamicObjectsDictionary& objects, CGroupPath& path)
{
    const Containers::IConstNamedAttributes* context = &m_context;
    RestoreCollectionCounts(objects);
    for (Nested& entry : m_meta)
    {
        std::string stem;
        const auto* info = StripSuffix(entry.name, ".meta", stem)
                               ? Query<DataModel::IConstObjectInfo>(objects.Find(stem.c_str()))
                               : nullptr;
        // For "title.meta" the object looked up is "title". An entry whose object is gone or has
        // no metadata is passed over, and the rest is still restored.
        if (info == nullptr || info->GetMetaData() == nullptr || !path.CanNest())
        {
            continue;
        }
        Runtime::CDynamicObjectsDictionary items;
        if (CollectRestorableMetadataItems(*info->GetMetaData(), items, context, &Policy()))
        {
            const CGroupPath::CStep step(path, nullptr);
            entry.value.Restore(items, path);
        }
    }
    for (Nested& entry : m_groups)
    {
        auto* group = Query<DataModel::IObjectsGroup>(objects.Find(entry.name.c_str()));
        if (group != nullptr && Policy().CanRestoreObject(context, &group->GetInfo()) &&
            !path.Contains(group) && path.CanNest())
        {
            const CGroupPath::CStep step(path, group);
            entry.value.Restore(group->GetObjects(), path);
        }
    }
    // A partial state says nothing about the objects it lacks, so they keep their values. Defaults
    // are set before the stored values, so a side effect of a reset cannot overwrite a value
    // applied below.
    if (!m_partial)
    {
        ResetAbsentObjects(objects);
    }
    for (const Param& entry : m_params)
    {
        auto* param = Query<DataModel::ICaptureParam>(objects.Find(entry.name.c_str()));
        if (param != nullptr && Policy().CanRestoreObject(context, &param->GetInfo()))
        {
            param->SetValue(entry.value);
        }
    }
    for (const Curve& entry : m_curves)
    {
        auto* curve = Query<DataModel::ICaptureCurve>(objects.Find(entry.name.c_str()));
        // An entry may hold no curve, and the value is dereferenced below, so it is tested along
        // with the object.
        if (entry.GetValue() != nullptr && curve != nullptr &&
            Policy().CanRestoreObject(context, &curve->GetInfo()))
        {
            curve->SetValue(*entry.GetValue());
        }
    }
    for (const Surface& entry : m_surfaces)
    {
        auto* surface = Query<DataModel::ICaptureSurface>(objects.Find(entry.name.c_str()));
        if (entry.GetValue() != nullptr && surface != nullptr &&
            Policy().CanRestoreObject(context, &surface->GetInfo()))
        {
            surface->SetValue(*entry.GetValue());
        }
    }
    for (const String& entry : m_strings)
    {
        auto* text = Query<DataModel::ICaptureString>(objects.Find(entry.name.c_str()));
        if (text != nullptr && Policy().CanRestoreObject(context, &text->GetInfo()))
        {
            text->SetValue(entry.value.c_str());
        }
    }
    for (Property& entry : m_properties)
    {
        auto* property = Query<DataModel::ICaptureCustomProperty>(objects.Find(entry.name.c_str()));
        if (property == nullptr)
        {
            continue;
        }
        // The initializer can only be connected once the live property is known, so this waits
        // until restore. It runs on the stored value before that value is handed to the property;
        // the order of create, connect, execute and set must stay.
        if (!m_initsDone && m_factory != nullptr)
        {
            DataModel::Objects::ICustomPropertyInit* init = m_factory->Create();
            entry.SetValueInit(init);
            if (init != nullptr)
            {
                init->Connect(&property->GetInfo());
                init->Execute(entry.GetValue());
            }
        }
        if (entry.GetValue() != nullptr && Policy().CanRestoreObject(context, &property->GetInfo()))
        {
            property->SetValue(*entry.GetValue());
        }
    }
    // While this stays set, later restores apply the property values without making initializers
    // again. The result tells only whether there is a factory, not whether any value was applied.
    m_initsDone = m_factory != nullptr;
    return m_initsDone;
}
} // namespace Orvik::AppEngine
