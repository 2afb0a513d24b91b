/*
 * Checks the host's VST 3 declarations and the small host-side objects handed to plug-ins, with no
 * plug-in loaded. Identifiers and constants are compared with literal values, because a separately
 * built plug-in relies on the same ones. The stream, event list, parameter changes, messages and
 * attribute lists are then driven through their interfaces, mostly at their limits: short reads,
 * full lists, refused sizes and unknown interfaces. These objects are reference counted, so a test
 * either adopts one into a TVST3Ptr or releases it by hand.
 */
#include "hosting/vst3/CVST3AttributeList.h"
#include "hosting/vst3/CVST3EventList.h"
#include "hosting/vst3/CVST3HostApplication.h"
#include "hosting/vst3/CVST3MemoryStream.h"
#include "hosting/vst3/CVST3Message.h"
#include "hosting/vst3/CVST3ParameterChanges.h"
#include "hosting/vst3/FUID.h"
#include "hosting/vst3/VST3Strings.h"
#include "hosting/vst3/abi/IAudioProcessor.h"
#include "hosting/vst3/abi/IComponent.h"
#include "hosting/vst3/abi/IConnectionPoint.h"
#include "hosting/vst3/abi/IEditController.h"
#include "hosting/vst3/abi/IHostApplication.h"
#include "hosting/vst3/abi/IPluginFactory.h"
#include "hosting/vst3/abi/IUnitInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using namespace OrvikExt::VST3;
using namespace Orvik::Audio::VST3Host;

namespace
{
std::string Hex(const TUID& id)
{
    return FUID(id).ToString();
}
} // namespace

// The identifiers as the interface facts give them: the four words, written
// big-endian one after the other on Linux.
TEST(VST3DeclarationsTest, IdentifierTableEqualsTheFacts)
{
    const std::pair<const char*, const char*> facts[] = {
        {"FUnknown", "00000000 00000000 C0000000 00000046"},
        {"IPluginBase", "22888DDB 156E45AE 8358B348 08190625"},
        {"IPluginFactory", "7A4D811C 52114A1F AED9D2EE 0B43BF9F"},
        {"IPluginFactory2", "0007B650 F24B4C0B A464EDB9 F00B2ABB"},
        {"IPluginFactory3", "4555A2AB C1234E57 9B122910 36878931"},
        {"IBStream", "C3BF6EA2 30994752 9B6BF990 1EE33E9B"},
        {"ISizeableStream", "04F9549E E02F4E6E 87E86A87 47F4E17F"},
        {"IPlugView", "5BC32507 D06049EA A6151B52 2B755B29"},
        {"IPlugFrame", "367FAF01 AFA94693 8D4DA2A0 ED0882A3"},
        {"IPlugViewContentScaleSupport", "65ED9690 8AC44525 8AADEF7A 72EA703F"},
        {"Linux::IEventHandler", "561E65C9 13A0496F 813A2C35 654D7983"},
        {"Linux::ITimerHandler", "10BDD94F 41424774 821FAD8F ECA72CA9"},
        {"Linux::IRunLoop", "18C35366 97764F1A 9C5B8385 7A871389"},
        {"IComponent", "E831FF31 F2D54301 928EBBEE 25697802"},
        {"IAudioProcessor", "42043F99 B7DA453C A569E79D 9AAEC33D"},
        {"IProcessContextRequirements", "2A654303 EF764E3D 95B5FE83 730EF6D0"},
        {"IEditController", "DCD7BBE3 7742448D A874AACC 979C759E"},
        {"IEditController2", "7F4EFE59 F3204967 AC27A3AE AFB63038"},
        {"IComponentHandler", "93A0BEA3 0BD045DB 8E890B0C C1E46AC6"},
        {"IComponentHandler2", "F040B4B3 A36045EC ABCDC045 B4D5A2CC"},
        {"IUnitHandler", "4B5147F8 4654486B 8DAB30BA 163A3C56"},
        {"IUnitHandler2", "F89F8CDF 699E4BA5 96AAC9A4 81452B01"},
        {"IUnitInfo", "3D4BD6B5 913A4FD2 A886E768 A5EB92C1"},
        {"IConnectionPoint", "70A4156F 6E6E4026 989148BF AA60D8D1"},
        {"IMessage", "936F033B C6C047DB BB0882F8 13C1E613"},
        {"IAttributeList", "1E5F0AEB CC7F4533 A2544011 38AD5EE4"},
        {"IHostApplication", "58E595CC DB2D4969 8B6AAF8C 36A664E5"},
        {"IPlugInterfaceSupport", "4FB58B9E 9EAA4E0F AB361C1C CCB56FEA"},
        {"IMidiMapping", "DF0FF9F7 49B74669 B63AB732 7ADBF5E5"},
        {"IEventList", "3A2C4214 346349FE B2C4F397 B9695A44"},
        {"IParameterChanges", "A4779663 0BB64A56 B44384A8 466FEB9D"},
        {"IParamValueQueue", "01263A18 ED074F6F 98C9D356 4686F9BA"},
    };
    // Fatal on a mismatch, because the loop below indexes both tables with one counter. Entries
    // must also be in the same order.
    ASSERT_EQ(std::size(kInterfaceIdentifiers), std::size(facts));
    for (std::size_t k = 0; k < std::size(facts); ++k)
    {
        // The facts are written as four groups of eight digits, while ToString gives 32 digits
        // without spaces.
        std::string words = facts[k].second;
        words.erase(std::remove(words.begin(), words.end(), ' '), words.end());
        EXPECT_STREQ(kInterfaceIdentifiers[k].name, facts[k].first);
        EXPECT_EQ(Hex(kInterfaceIdentifiers[k].iid), words) << facts[k].first;
    }
    // The bytes themselves, for one identifier.
    const unsigned char component[16] = {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01,
                                         0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
    // The word E831FF31 must lie in memory as E8 31 FF 31. Comparing raw bytes does not depend on
    // ToString, which could hide a wrong byte order by reversing it again.
    EXPECT_EQ(std::memcmp(IComponent::iid.bytes, component, 16), 0);
}

TEST(VST3DeclarationsTest, ConstantsEqualTheFacts)
{
    // kResultOk and kResultTrue are both 0, so a caller cannot tell them apart, and kResultFalse
    // is a positive 1, not a negative code.
    EXPECT_EQ((std::vector<int>{kNoInterface, kResultOk, kResultTrue, kResultFalse, kInvalidArgument,
                                kNotImplemented, kInternalError, kNotInitialized, kOutOfMemory}),
              (std::vector<int>{-1, 0, 0, 1, 2, 3, 4, 5, 6}));
    // 0x2E00 is 0x2000 + 0x800 + 0x400 + 0x200, four bits for the four flags.
    EXPECT_EQ(ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                  ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid,
              0x2E00u);
    EXPECT_EQ(ProcessContext::kCycleActive | ProcessContext::kCycleValid, 0x1004u);
    EXPECT_EQ(ProcessContext::kSystemTimeValid, 0x100u);
    EXPECT_EQ(ParameterInfo::kIsProgramChange, 0x8000);
    EXPECT_EQ(ParameterInfo::kIsBypass, 0x10000);
    EXPECT_EQ(Event::kLegacyMIDICCOutEvent, 65535);
    EXPECT_EQ(SpeakerArr::kMono, 0x80000u);
    EXPECT_EQ(int(kPitchBend), 129);
}

TEST(VST3DeclarationsTest, ClassIdentifierTextRoundTripsAndRefusesBadText)
{
    FUID id(MakeTUID(0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210));
    EXPECT_EQ(id.ToString(), "0123456789ABCDEFFEDCBA9876543210");
    FUID read;
    // Lower-case digits are accepted and may be mixed with upper-case ones; the output is
    // upper-case.
    EXPECT_TRUE(read.FromString("0123456789abcdefFEDCBA9876543210"));
    EXPECT_EQ(read, id);
    // The texts are empty, 4 digits, 31 digits, 33 digits, and 32 characters ending in one that is
    // no hex digit.
    for (const char* bad : {"", "0123", "0123456789ABCDEFFEDCBA987654321",
                            "0123456789ABCDEFFEDCBA98765432100", "0123456789ABCDEFFEDCBA987654321G"})
    {
        // A refused text must leave the identifier as it was, even if just the last character is
        // bad.
        FUID kept = id;
        EXPECT_FALSE(kept.FromString(bad)) << bad;
        EXPECT_EQ(kept, id) << bad;
    }
}

TEST(VST3DeclarationsTest, MemoryStreamReadsShortPastTheEndAndSeeksWithinBounds)
{
    // Adopt takes over the reference the new object starts with, so nothing releases the stream by
    // hand.
    auto stream = TVST3Ptr<CVST3MemoryStream>::Adopt(new CVST3MemoryStream("abcdef", 6));
    char buffer[16] = {};
    int32 read = -1;
    EXPECT_EQ(stream->read(buffer, 4, &read), kResultOk);
    EXPECT_EQ(read, 4);
    // Four of the six bytes are gone, so asking for 16 delivers 2 and reports kResultFalse. The
    // result alone does not mean that nothing was read; the count tells.
    EXPECT_EQ(stream->read(buffer, 16, &read), kResultFalse);
    EXPECT_EQ(read, 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(stream->read(buffer, 1, &read), kResultFalse);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(stream->read(buffer, -1, &read), kInvalidArgument);
    int64 position = -1;
    // The rows run in order on one stream, each starting where the last one left it. Modes 0, 1
    // and 2 count from the start, the current position and the end: -2 from the end is 6 - 2 = 4,
    // then 1 onward is 5, then 2 more would be 7 and is refused. A refused seek keeps the
    // position. 6 + INT64_MAX does not fit an int64, so the bounds check must not rely on that
    // sum. Mode 3 does not exist.
    for (auto [offset, mode, ok, expected] : {std::tuple<int64, int32, bool, int64>{0, 0, true, 0},
                                              {7, 0, false, 0},
                                              {-1, 0, false, 0},
                                              {-2, 2, true, 4},
                                              {1, 1, true, 5},
                                              {2, 1, false, 5},
                                              {INT64_MIN, 1, false, 5},
                                              {INT64_MAX, 2, false, 5},
                                              {0, 3, false, 5}})
    {
        EXPECT_EQ(stream->seek(offset, mode, nullptr) == kResultOk, ok) << offset << " " << mode;
        stream->tell(&position);
        EXPECT_EQ(position, expected) << offset << " " << mode;
    }
    int64 size = 0;
    void* sizeable = nullptr;
    // The query adds a reference of its own, which the release two lines below gives back.
    ASSERT_EQ(stream->queryInterface(ISizeableStream::iid.Data(), &sizeable), kResultOk);
    static_cast<ISizeableStream*>(sizeable)->getStreamSize(&size);
    static_cast<ISizeableStream*>(sizeable)->release();
    EXPECT_EQ(size, 6);
}

TEST(VST3DeclarationsTest, MemoryStreamRefusesMoreThanItsBound)
{
    // The literal holds one byte, so the size has to be refused before anything is copied from it.
    CVST3MemoryStream* tooLarge = new CVST3MemoryStream("", CVST3MemoryStream::kMaxSize + 1);
    EXPECT_FALSE(tooLarge->IsValid());
    tooLarge->release();
    auto stream = TVST3Ptr<CVST3MemoryStream>::Adopt(new CVST3MemoryStream);
    // This leaves room for two bytes below the bound, so the write of four at the end stores two
    // and reports kResultFalse along with that count.
    EXPECT_EQ(stream->setStreamSize(CVST3MemoryStream::kMaxSize - 2), kResultOk);
    ASSERT_EQ(stream->seek(0, IBStream::kIBSeekEnd, nullptr), kResultOk);
    int32 written = -1;
    EXPECT_EQ(stream->write(const_cast<char*>("abcd"), 4, &written), kResultFalse);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(stream->setStreamSize(CVST3MemoryStream::kMaxSize + 1), kInvalidArgument);
}

TEST(VST3DeclarationsTest, ReferenceCountsStartAtOneAndQueriesAddOne)
{
    // Kept as a raw pointer so that the test sees the counts release returns.
    auto* list = new CVST3EventList;
    void* unknown = nullptr;
    ASSERT_EQ(list->queryInterface(FUnknown::iid.Data(), &unknown), kResultOk);
    EXPECT_EQ(unknown, static_cast<FUnknown*>(static_cast<IEventList*>(list)));
    // One reference from new and one from the query make two, so this leaves one.
    EXPECT_EQ(list->release(), 1u);
    // Starts non-null, so the check below proves that a failed query writes null. It adds no
    // reference either, which is why the final release reaches 0.
    void* none = &unknown;
    EXPECT_EQ(list->queryInterface(IMessage::iid.Data(), &none), kNoInterface);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(list->release(), 0u);
}

TEST(VST3DeclarationsTest, EventListHoldsItsCapacityAndRefusesMore)
{
    auto list = TVST3Ptr<CVST3EventList>::Adopt(new CVST3EventList);
    Event event{};
    for (int k = 0; k < CVST3EventList::kCapacity; ++k)
    {
        event.sampleOffset = k;
        ASSERT_EQ(list->addEvent(event), kResultOk);
    }
    // The list now holds offsets 0 to kCapacity - 1. One more event is refused without displacing
    // the last one.
    EXPECT_EQ(list->addEvent(event), kResultFalse);
    EXPECT_EQ(list->getEventCount(), CVST3EventList::kCapacity);
    Event read{};
    EXPECT_EQ(list->getEvent(CVST3EventList::kCapacity - 1, read), kResultOk);
    EXPECT_EQ(read.sampleOffset, CVST3EventList::kCapacity - 1);
    EXPECT_EQ(list->getEvent(-1, read), kInvalidArgument);
    EXPECT_EQ(list->getEvent(CVST3EventList::kCapacity, read), kInvalidArgument);
}

TEST(VST3DeclarationsTest, ParameterChangesKeepOneQueuePerParameterWithinTheirCapacity)
{
    // Room for two queues. Asking again for the first id must return its existing queue and use no
    // room, or the second id would already be refused.
    auto changes = TVST3Ptr<CVST3ParameterChanges>::Adopt(new CVST3ParameterChanges(2));
    int32 index = -1;
    ParamID first = 7;
    ParamID second = 9;
    ParamID third = 11;
    IParamValueQueue* queue = changes->addParameterData(first, index);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(changes->addParameterData(first, index), queue);
    EXPECT_NE(changes->addParameterData(second, index), nullptr);
    EXPECT_EQ(changes->addParameterData(third, index), nullptr);
    EXPECT_EQ(changes->getParameterCount(), 2);
    // Points stay ordered by offset; an offset already there is replaced.
    for (auto [offset, value] : {std::pair{30, 0.3}, {10, 0.1}, {20, 0.2}, {10, 0.15}})
        queue->addPoint(offset, value, index);
    // Four points were added, but the second one at offset 10 replaced the first, leaving 10, 20
    // and 30. Index 0 is therefore offset 10 with the later value 0.15.
    ASSERT_EQ(queue->getPointCount(), 3);
    int32 offset = 0;
    double value = 0.0;
    queue->getPoint(0, offset, value);
    EXPECT_EQ(offset, 10);
    EXPECT_DOUBLE_EQ(value, 0.15);
    // Three points are there already. Offsets from 103 upward are all new, so each adds a point
    // until the queue is full and the next new offset is refused.
    for (int k = 3; k < CVST3ParamValueQueue::kCapacity; ++k)
        queue->addPoint(100 + k, 0.0, index);
    EXPECT_EQ(queue->addPoint(1000, 0.0, index), kResultFalse);
    changes->Clear();
    EXPECT_EQ(changes->getParameterCount(), 0);
    EXPECT_EQ(changes->getParameterData(0), nullptr);
}

TEST(VST3DeclarationsTest, HostApplicationNamesItselfAndMakesMessagesAndLists)
{
    auto application = TVST3Ptr<CVST3HostApplication>::Adopt(new CVST3HostApplication);
    String128 name;
    // Filled without a terminator, so the comparison holds only if getName writes its own;
    // otherwise the conversion would run on into the x's.
    std::fill(std::begin(name), std::end(name), u'x');
    ASSERT_EQ(application->getName(name), kResultOk);
    EXPECT_EQ(ToUTF8(name, 128), "Tarnwell's VST3 Host");

    void* object = nullptr;
    ASSERT_EQ(application->createInstance(IMessage::iid.Data(), IMessage::iid.Data(), &object), kResultOk);
    auto message = TVST3Ptr<IMessage>::Adopt(static_cast<IMessage*>(object));
    message->setMessageID("id");
    EXPECT_STREQ(message->getMessageID(), "id");
    // The list belongs to the message and is not released here, unlike the objects createInstance
    // returns.
    IAttributeList* attributes = message->getAttributes();
    ASSERT_NE(attributes, nullptr);
    attributes->setString("text", u"h\u00e9llo");
    char16 text[4];
    // The size is given in bytes: 8 for four units. Three units of text and the terminator fit, so
    // the five letters are cut to three.
    EXPECT_EQ(attributes->getString("text", text, sizeof text), kResultOk);
    EXPECT_EQ(std::u16string(text), u"h\u00e9l");
    double number = 0.0;
    // The name exists but holds a string; reading it as another type is refused, not converted.
    EXPECT_EQ(attributes->getFloat("text", number), kResultFalse);
    attributes->setBinary("data", "xyz", 3);
    const void* data = nullptr;
    uint32 size = 0;
    EXPECT_EQ(attributes->getBinary("data", data, size), kResultOk);
    // Binary data carries no terminator, so the string is built from the pointer and the size.
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), "xyz");

    // The class and interface ids must name the same thing, and it must be one the host makes. The
    // first two pairs mix a message with an attribute list, and the third asks for a component.
    for (auto [cid, iid] : {std::pair{IMessage::iid, IAttributeList::iid},
                            {IAttributeList::iid, IMessage::iid},
                            {IComponent::iid, IComponent::iid}})
    {
        // Points somewhere non-null first, so the check shows that a refused request clears it.
        object = &number;
        EXPECT_EQ(application->createInstance(cid.Data(), iid.Data(), &object), kResultFalse);
        EXPECT_EQ(object, nullptr);
    }
    ASSERT_EQ(application->createInstance(IAttributeList::iid.Data(), IAttributeList::iid.Data(), &object),
              kResultOk);
    static_cast<IAttributeList*>(object)->release();
    void* support = nullptr;
    ASSERT_EQ(application->queryInterface(IPlugInterfaceSupport::iid.Data(), &support), kResultOk);
    // The host answers for single interfaces: it reports support for MIDI mapping but not for
    // IPlugFrame.
    EXPECT_EQ(
        static_cast<IPlugInterfaceSupport*>(support)->isPlugInterfaceSupported(IMidiMapping::iid.Data()),
        kResultTrue);
    EXPECT_EQ(static_cast<IPlugInterfaceSupport*>(support)->isPlugInterfaceSupported(
                  InterfaceID("IPlugFrame").Data()),
              kResultFalse);
    static_cast<IPlugInterfaceSupport*>(support)->release();
}

TEST(VST3DeclarationsTest, TextsConvertWithinTheirBounds)
{
    char16 buffer[4];
    // The text needs one unit for the a, one for the accented letter, two for the last character
    // and one for the terminator, five in all. With four available, the two-unit character is
    // dropped whole, not split into half a surrogate pair.
    ToUTF16("a\xC3\xA9\xF0\x9F\x8E\xB5", buffer, 4);
    EXPECT_EQ(std::u16string(buffer), u"a\u00e9");
    // 0xD800 opens a surrogate pair but a plain letter follows, so it becomes the replacement
    // character. The bound of 8 is larger than the array, so conversion has to stop at the zero.
    const char16 unpaired[] = {u'a', 0xD800, u'b', 0};
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xBD escape.
    EXPECT_EQ(ToUTF8(unpaired, 8), "a\xEF\xBF\xBD"
                                   "b");
    // The field is full and has no terminator, so its size alone ends the text.
    const char field[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(FieldText(field, sizeof field), "abcd");
}
