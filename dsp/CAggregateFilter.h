/*
 * Presents several filters as one: callers see merged lists of descriptions, values and flags,
 * addressed by the aggregate's own indices. Building fills the tables, whose entries name a list
 * and a position, either in a member's list or in one of the aggregate's own. For outputs, a
 * parallel vector of pairs tells which member output supplies the value, and the value and flag
 * vectors use the same index. The getters hand out stored lists without computing anything, so
 * output values are as recent as the last UpdateOutputValues and UpdateOutputData.
 */
#pragma once

#include "dsp/CAggregateFilterItem.h"
#include "dsp/CBaseCoreDSPFilter.h"
#include "dsp/CDynamicParamsValues.h"
#include "dsp/CFilterProductInfo.h"
#include "dsp/CFilterProperties.h"
#include "dsp/CFilterPropertiesVariations.h"
#include "dsp/CProcessInfo.h"
#include "dsp/TBorrowedValueVector.h"

#include "foundation/containers/TConstVectorMapper.h"
#include "foundation/containers/ValueVector.h"

#include <memory>
#include <vector>

namespace Orvik::Runtime
{
class IClonableNamedObjectsFactory;
}

namespace Orvik::Audio::DSP
{
// The base of every filter made of other filters. It keeps one item per
// member, presents descriptions of its own and descriptions exported from
// members (renamed with a prefix and suffix, or replaced) as its own lists,
// splits each incoming snapshot into one per member, copies the members'
// exported outputs after a block and forwards setup, reset and suspension.
// Derived classes process the audio. Built once on one thread before the
// first Setup; indices returned by the building operations never change.
// Not re-entrant, takes no lock.
class CAggregateFilter : public virtual IFilter
{
public:
    using CFilterItem = CAggregateFilterItem;
    using CFilterParamMapper = DSP::CFilterParamMapper;
    using EnablePredicate = CAggregateFilterItem::EnablePredicate;

    // The member output that feeds one output entry; {-1, -1} for an own one.
    struct MappedFilterItem
    {
        // Position of the member in m_items. The default pair {0, 0} names the first output of the
        // first item, so an own entry has to be given -1 explicitly.
        int filterIndex = 0;
        // Position in the member's list of the same output kind, which can differ from the entry's
        // position in the aggregate: {1, 0} at position 4 makes output 4 follow the first output
        // of item 1.
        int index = 0;
    };

    explicit CAggregateFilter(int count);
    // A deep copy: every member cloned, every table entry referring to the
    // clones and to the copy's own descriptions.
    CAggregateFilter(const CAggregateFilter& other);
    // Table entries hold addresses of member and own lists, so an assignment would need the same
    // redirection as the copy constructor.
    CAggregateFilter& operator=(const CAggregateFilter&) = delete;
    ~CAggregateFilter() override;

    // Building. Operations on the last item return -1 and do nothing when
    // there is no item or it has no member.
    int AddFilter(IFilter* filter, bool owned);
    // Returns the position in the input table, not in the own list: after three exports that share
    // the members' descriptions, the first added parameter gets 3 although it is own description
    // 0.
    int AddInputParam(const DataModel::Objects::IConstParamInfo& description);
    void ReserveInputParams(int count);
    int ExportFilterParam(int item, int param, const char* prefix, const char* suffix,
                          const Runtime::IClonableNamedObjectsFactory* metadata);
    // A null description shares the member's. The parameter index is not checked here, so it has
    // to be valid for the member.
    int ExportFilterParamAs(int item, int param, const DataModel::Objects::IConstParamInfo* description);
    int ExportLastFilterParam(int param, const char* prefix, const char* suffix,
                              const Runtime::IClonableNamedObjectsFactory* metadata);
    int ExportLastFilterParamAs(int param, const DataModel::Objects::IConstParamInfo* description);
    // Returns the index of the last parameter exported, or -1 when the member has none. The
    // indices are consecutive, so the first one follows from the member's count.
    int ExportLastFilterParams(const char* prefix, const char* suffix,
                               const Runtime::IClonableNamedObjectsFactory* metadata);
    // The index has to be a valid position in the member's string list. A given description is
    // copied into the aggregate's own list.
    int ExportLastFilterString(int index, const DataModel::Objects::IConstStringInfo* description);
    int ExportLastFilterStrings(const char* prefix, const char* suffix);
    int ExportLastFilterCustomProperty(int index,
                                       const DataModel::Objects::IConstCustomPropertyInfo* description);
    int ExportLastFilterCustomProperties(const char* prefix, const char* suffix);
    int ExportLastFilterOutputParam(int index, const DataModel::Objects::IConstParamInfo* description);
    int ExportLastFilterOutputParams(const char* prefix, const char* suffix);
    // Private outputs have a table of their own, so their indices count separately from those of
    // the public output parameters.
    int ExportLastFilterPrivateOutputParam(int index, const DataModel::Objects::IConstParamInfo* description);
    int ExportLastFilterPrivateOutputParams(const char* prefix, const char* suffix);
    int ExportLastFilterOutputString(int index, const DataModel::Objects::IConstStringInfo* description);
    int ExportLastFilterOutputStrings(const char* prefix, const char* suffix);
    int ExportLastFilterOutputCurve(int index, const DataModel::Objects::IConstCurveInfo* description);
    int ExportLastFilterOutputCurves(const char* prefix, const char* suffix);
    int ExportLastFilterOutputSurface(int index, const DataModel::Objects::IConstSurfaceInfo* description);
    int ExportLastFilterOutputSurfaces(const char* prefix, const char* suffix);
    int ExportLastFilterOutputCustomProperty(int index,
                                             const DataModel::Objects::IConstCustomPropertyInfo* description);
    int ExportLastFilterOutputCustomProperties(const char* prefix, const char* suffix);
    int ExportLastFilterProperties(const char* prefix, const char* suffix);
    // A new On/Off parameter that switches the last member with a cross-fade.
    int AddLastFilterBypassParam(const char* name, bool onByDefault,
                                 const Runtime::IClonableNamedObjectsFactory* metadata);
    void SetLastFilterEnableParam(int param, EnablePredicate predicate);
    // Lets a member parameter follow an aggregate parameter that already exists, so one parameter
    // can drive several members. Returns param unchanged and adds no table entry.
    int SetLastFilterParamMapping(int memberParam, int param, double scale, double offset);
    // An output curve of the aggregate itself; the derived class stores its
    // curve object with SetOwnOutputCurve right after and flags its changes.
    int AddOutputCurve(const DataModel::Objects::IConstCurveInfo& description);

    virtual void SetProductInfo(const IConstFilterProductInfo& info);
    // Replaces the channel layout gathered from the members and stops AddFilter from widening it
    // further.
    virtual void SetProcessInfo(const IProcessInfo& info);
    // Chooses the member's configuration for the aggregate's channel counts.
    virtual void AdaptSetupForItem(ProcessingSetup& setup, int item);

    const IConstFilterProductInfo& GetProductInfo() const override { return m_productInfo; }
    void Setup(double sampleRate, const ProcessingSetup& setup) override;
    void Suspend() override;
    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& GetInputParamsInfo() const override
    {
        return m_inputParams;
    }
    const Containers::IConstVector<DataModel::Objects::IConstStringInfo>& GetInputStringsInfo() const override
    {
        return m_inputStrings;
    }
    const Containers::IConstVector<DataModel::Objects::IConstCurveInfo>& GetInputCurvesInfo() const override
    {
        return m_inputCurves;
    }
    const Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>&
    GetInputSurfacesInfo() const override
    {
        return m_inputSurfaces;
    }
    const Containers::IConstVector<DataModel::Objects::IConstCustomPropertyInfo>&
    GetInputCustomPropertiesInfo() const override
    {
        return m_inputCustomProperties;
    }
    void SetInputProperties(const IConstFilterProperties& properties) override;
    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    const IIOConfiguration& GetCurrentIOConfiguration() const override;
    bool NeedsProcessing(const ProcessContext& context) const override;
    void Reset() override;
    bool HandlesBypass() const override { return false; }
    void SetBypass(bool value) override { m_bypassed = value; }
    bool KeepsTailWhenBypassed() const override;
    bool PassesMIDIThrough() const override;
    Serialization::ISerializable* GetInternalState() override { return nullptr; }
    void OnInternalStateLocked() override {}
    void OnInternalStateLoaded() override {}
    IOutputDataSync* GetOutputDataSync() override { return nullptr; }
    void UpdateOutputValues() override;
    void UpdateOutputData() override;

    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& GetOutputParamsInfo() const override
    {
        return m_outputParams.infos;
    }
    const Containers::IConstValueVector<double>& GetOutputParamsValues() const override
    {
        return m_outputParamValues;
    }
    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>&
    GetPrivateOutputParamsInfo() const override
    {
        return m_privateOutputParams.infos;
    }
    const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override
    {
        return m_privateOutputParamValues;
    }
    const Containers::IConstVector<DataModel::Objects::IConstStringInfo>&
    GetOutputStringsInfo() const override
    {
        return m_outputStrings.infos;
    }
    const Containers::IConstValueVector<const char*>& GetOutputStringsValues() const override
    {
        return m_outputStringValues;
    }
    const Containers::IConstVector<Core::IDirty>& GetOutputStringsDirty() const override
    {
        return m_outputStringFlags;
    }
    const Containers::IConstVector<DataModel::Objects::IConstCurveInfo>& GetOutputCurvesInfo() const override
    {
        return m_outputCurves.infos;
    }
    const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurvesValues() const override
    {
        return m_outputCurveValues;
    }
    const Containers::IConstVector<Core::IDirty>& GetOutputCurvesDirty() const override
    {
        return m_outputCurveFlags;
    }
    const Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>&
    GetOutputSurfacesInfo() const override
    {
        return m_outputSurfaces.infos;
    }
    const Containers::IConstValueVector<const Math::IBinaryFunction&>&
    GetOutputSurfacesValues() const override
    {
        return m_outputSurfaceValues;
    }
    const Containers::IConstVector<Core::IDirty>& GetOutputSurfacesDirty() const override
    {
        return m_outputSurfaceFlags;
    }
    const Containers::IConstVector<DataModel::Objects::IConstCustomPropertyInfo>&
    GetOutputCustomPropertiesInfo() const override
    {
        return m_outputCustomProperties.infos;
    }
    const Containers::IConstValueVector<const DataModel::Objects::IDynamicPropertyValue&>&
    GetOutputCustomPropertiesValues() const override
    {
        return m_outputCustomPropertyValues;
    }
    const Containers::IConstVector<Core::IDirty>& GetOutputCustomPropertiesDirty() const override
    {
        return m_outputCustomPropertyFlags;
    }
    void* GetReservedObject() override { return nullptr; }
    int GetReservedValue() const override { return -1; }

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // No range check: the index has to lie between 0 and GetItemCount() - 1. The reference stays
    // valid when further filters are added, because the items live behind unique_ptr.
    CFilterItem& GetItem(int index) { return *m_items[static_cast<std::size_t>(index)]; }
    const CFilterItem& GetItem(int index) const { return *m_items[static_cast<std::size_t>(index)]; }
    // Stores the object of an own output curve (see AddOutputCurve).
    void SetOwnOutputCurve(int index, const Math::IFunction* curve) { m_outputCurveValues.Set(index, curve); }
    // Writable access for the derived class, which marks its own curve here after changing it.
    // Flags of curves exported from members are raised by UpdateOutputData.
    Containers::IVector<Core::IDirty>& GetOutputCurvesFlags() { return m_outputCurveFlags; }

protected:
    // The member's configuration, or an empty one for an item without member.
    static const IIOConfiguration& GetItemConfiguration(const CFilterItem& item);

    CFilterPropertiesVariations& GetScratchVariations() { return m_scratchVariations; }

    // This class reads the flag in NeedsProcessing and leaves setting it to derived classes. While
    // it is true, the members are not asked.
    bool processed = false;
    // Effective counts after Setup: the value from the setup, or the configuration's count when
    // that value was negative.
    int inputChannels = 0;
    int outputChannels = 0;
    double sampleRate = 0.0;

private:
    // infos describes output n and pairs locates its source, so both must grow together. The pair
    // is needed because a replaced description makes the entry name the own list, which no longer
    // tells the member.
    template <class Info> struct OutputTable
    {
        Containers::TConstVectorMapper<Info> infos;
        std::vector<MappedFilterItem> pairs;
    };

    template <class Info, class Own>
    static int AppendEntry(Containers::TConstVectorMapper<Info>& table, Own& own,
                           const Containers::IConstVector<Info>* memberList, int index,
                           const Info* description);
    // Records the last item as the source, so memberList has to belong to that item's member.
    template <class Info, class Own>
    int ExportOutput(OutputTable<Info>& table, Own& own, const Containers::IConstVector<Info>& memberList,
                     int index, const Info* description);
    template <class Info, class Own, class Single>
    int ExportAll(const Containers::IConstVector<Info>& memberList, const char* prefix, const char* suffix,
                  Single single);
    // The last item when it has a member, else null.
    CFilterItem* LastItem();
    // moveFlags is false for a fresh copy, whose flags came from the source, and true for a
    // regular update.
    void RefreshOutputObjects(bool moveFlags);
    // Moves a member's output flag to the aggregate's flag; the member's
    // lists are read-only through the interface, but the flag is the
    // consumer's to clear.
    static void MoveFlag(const Containers::IConstVector<Core::IDirty>& memberFlags, int index,
                         Core::IDirty& flag);

    // The position of an item is stored in the pairs vectors, so items must not be removed or
    // reordered once outputs are exported.
    std::vector<std::unique_ptr<CFilterItem>> m_items;
    // One member's share of a snapshot. The items take turns with it, so it is sized for the
    // largest member and released after each use.
    CFilterProperties m_scratchProperties;
    CFilterPropertiesVariations m_scratchVariations;
    bool m_bypassed = false;
    double m_itemRampTime = 20.0;

    // Own descriptions of one kind share a list for inputs and outputs, so a position here is not
    // a table index. An added input parameter and then a renamed output parameter are own
    // descriptions 0 and 1, yet each can have table index 0.
    CParamInfos m_ownParams;
    CStringInfos m_ownStrings;
    CCurveInfos m_ownCurves;
    CSurfaceInfos m_ownSurfaces;
    CCustomPropertyInfos m_ownCustomProperties;
    CProcessInfo m_processInfo;
    // True while AddFilter may widen m_processInfo; SetProcessInfo turns it off for good.
    bool m_autoProcessInfo = true;
    int m_ioConfigurationIndex = -1;
    CFilterProductInfo m_productInfo;

    // Entries name a member's list by address, so the member has to outlive their use.
    Containers::TConstVectorMapper<DataModel::Objects::IConstParamInfo> m_inputParams;
    Containers::TConstVectorMapper<DataModel::Objects::IConstStringInfo> m_inputStrings;
    Containers::TConstVectorMapper<DataModel::Objects::IConstCurveInfo> m_inputCurves;
    Containers::TConstVectorMapper<DataModel::Objects::IConstSurfaceInfo> m_inputSurfaces;
    Containers::TConstVectorMapper<DataModel::Objects::IConstCustomPropertyInfo> m_inputCustomProperties;

    OutputTable<DataModel::Objects::IConstParamInfo> m_outputParams;
    OutputTable<DataModel::Objects::IConstParamInfo> m_privateOutputParams;
    OutputTable<DataModel::Objects::IConstStringInfo> m_outputStrings;
    OutputTable<DataModel::Objects::IConstCurveInfo> m_outputCurves;
    OutputTable<DataModel::Objects::IConstSurfaceInfo> m_outputSurfaces;
    OutputTable<DataModel::Objects::IConstCustomPropertyInfo> m_outputCustomProperties;

    CDynamicParamsValues m_outputParamValues;
    CDynamicParamsValues m_privateOutputParamValues;
    // Holds text pointers, not text, so the characters still belong to the member.
    Containers::ValueVector<const char*, const char*> m_outputStringValues;
    // Borrowed addresses of member or derived-class functions; RefreshOutputObjects fetches those
    // of the members again at each update.
    TBorrowedValueVector<Math::IFunction> m_outputCurveValues;
    TBorrowedValueVector<Math::IBinaryFunction> m_outputSurfaceValues;
    TBorrowedValueVector<DataModel::Objects::IDynamicPropertyValue> m_outputCustomPropertyValues;
    // One flag per output entry, raised by MoveFlag and left set until the consumer clears it.
    CDirtyFlags m_outputStringFlags;
    CDirtyFlags m_outputCurveFlags;
    CDirtyFlags m_outputSurfaceFlags;
    CDirtyFlags m_outputCustomPropertyFlags;
};
} // namespace Orvik::Audio::DSP
