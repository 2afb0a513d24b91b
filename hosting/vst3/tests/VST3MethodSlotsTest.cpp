/*
 * Pins the binary layout of the VST3 interfaces: if a method ahead of a checked one is added,
 * removed or moved in a header, calls across the plug-in boundary would land in a different
 * function, and a row here fails. Slot turns a pointer to a virtual member into its index in the
 * virtual table, and the test compares that index with the expected one. No object is created and
 * no method is called, so the interface declarations alone are enough.
 */
#include "hosting/vst3/abi/IAudioProcessor.h"
#include "hosting/vst3/abi/IComponent.h"
#include "hosting/vst3/abi/IConnectionPoint.h"
#include "hosting/vst3/abi/IEditController.h"
#include "hosting/vst3/abi/IHostApplication.h"
#include "hosting/vst3/abi/IPlugFrame.h"
#include "hosting/vst3/abi/IPluginFactory.h"
#include "hosting/vst3/abi/IRunLoop.h"
#include "hosting/vst3/abi/IUnitInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace OrvikExt::VST3;

namespace
{
// The table slot of a virtual method: under the Itanium C++ ABI a pointer
// to a virtual member holds 1 + the slot's byte offset in the table.
template <class M> int Slot(M method)
{
    // The decoding relies on a member pointer being two words, the function word and the
    // adjustment of this. A target with another form stops at compile time instead of giving wrong
    // slots.
    static_assert(sizeof(M) == 2 * sizeof(std::uintptr_t));
    std::uintptr_t word = 0;
    // Copies the first word alone; the adjustment in the second has no part in the slot.
    std::memcpy(&word, &method, sizeof word);
    // With 8-byte pointers slot 3 is held as 1 + 3 * 8 = 25, and (25 - 1) / 8 gives 3 back. An
    // even word is the address of a non-virtual function; its -1 matches no row, as the expected
    // slots start at 0.
    return (word & 1) ? int((word - 1) / sizeof(void*)) : -1;
}
} // namespace

// The method orders of the interface facts, as absolute table slots.
TEST(VST3MethodSlotsTest, MethodsSitInTheSlotsOfTheFacts)
{
    // FUnknown takes slots 0 to 2, so an interface directly on top of it starts at 3. A longer
    // chain counts on: IPluginBase fills 3 and 4, and IComponent's first own method sits in 5.
    const std::pair<int, int> table[] = {
        {Slot(&FUnknown::queryInterface), 0},
        {Slot(&FUnknown::addRef), 1},
        {Slot(&FUnknown::release), 2},
        {Slot(&IPluginBase::initialize), 3},
        {Slot(&IPluginBase::terminate), 4},
        {Slot(&IPluginFactory::getFactoryInfo), 3},
        {Slot(&IPluginFactory::createInstance), 6},
        {Slot(&IPluginFactory2::getClassInfo2), 7},
        {Slot(&IPluginFactory3::setHostContext), 9},
        {Slot(&IBStream::read), 3},
        {Slot(&IBStream::tell), 6},
        {Slot(&ISizeableStream::setStreamSize), 4},
        {Slot(&IComponent::getControllerClassId), 5},
        {Slot(&IComponent::getBusCount), 7},
        {Slot(&IComponent::activateBus), 10},
        {Slot(&IComponent::setActive), 11},
        {Slot(&IComponent::getState), 13},
        {Slot(&IAudioProcessor::setBusArrangements), 3},
        {Slot(&IAudioProcessor::setupProcessing), 7},
        {Slot(&IAudioProcessor::setProcessing), 8},
        {Slot(&IAudioProcessor::process), 9},
        {Slot(&IAudioProcessor::getTailSamples), 10},
        {Slot(&IEditController::setComponentState), 5},
        {Slot(&IEditController::getParameterInfo), 9},
        {Slot(&IEditController::getParamNormalized), 14},
        {Slot(&IEditController::setComponentHandler), 16},
        {Slot(&IEditController::createView), 17},
        {Slot(&IEditController2::setKnobMode), 3},
        {Slot(&IComponentHandler::performEdit), 4},
        {Slot(&IComponentHandler::restartComponent), 6},
        {Slot(&IMidiMapping::getMidiControllerAssignment), 3},
        {Slot(&IUnitInfo::getProgramListInfo), 6},
        {Slot(&IUnitInfo::getProgramName), 7},
        {Slot(&IUnitInfo::getUnitByBus), 13},
        {Slot(&IUnitInfo::setUnitProgramData), 14},
        {Slot(&IConnectionPoint::notify), 5},
        {Slot(&IMessage::setMessageID), 4},
        {Slot(&IMessage::getAttributes), 5},
        {Slot(&IAttributeList::getString), 8},
        {Slot(&IAttributeList::getBinary), 10},
        {Slot(&IHostApplication::createInstance), 4},
        {Slot(&IPlugInterfaceSupport::isPlugInterfaceSupported), 3},
        {Slot(&IEventList::addEvent), 5},
        {Slot(&IParameterChanges::addParameterData), 5},
        {Slot(&IParamValueQueue::addPoint), 6},
        {Slot(&IPlugView::isPlatformTypeSupported), 3},
        {Slot(&IPlugView::getSize), 9},
        {Slot(&IPlugView::checkSizeConstraint), 14},
        {Slot(&IPlugView::attached), 4},
        {Slot(&IPlugView::removed), 5},
        {Slot(&IPlugView::onSize), 10},
        {Slot(&IPlugView::setFrame), 12},
        {Slot(&IPlugFrame::resizeView), 3},
        {Slot(&IComponentHandler2::setDirty), 3},
        {Slot(&IComponentHandler2::requestOpenEditor), 4},
        {Slot(&IComponentHandler2::finishGroupEdit), 6},
        {Slot(&IUnitHandler::notifyUnitSelection), 3},
        {Slot(&IUnitHandler::notifyProgramListChange), 4},
        {Slot(&Linux::IEventHandler::onFDIsSet), 3},
        {Slot(&Linux::ITimerHandler::onTimer), 3},
        {Slot(&Linux::IRunLoop::registerEventHandler), 3},
        {Slot(&Linux::IRunLoop::unregisterEventHandler), 4},
        {Slot(&Linux::IRunLoop::registerTimer), 5},
        {Slot(&Linux::IRunLoop::unregisterTimer), 6},
    };
    // EXPECT lets the loop go on, so one run reports each wrong row. Rows count from 0: row 3 is
    // IPluginBase::initialize.
    for (std::size_t k = 0; k < std::size(table); ++k)
        EXPECT_EQ(table[k].first, table[k].second) << "row " << k;
}
