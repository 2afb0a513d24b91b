/*
 * Tests the registry that maps a pair of class id and interface id to a factory, and the
 * TObjectFactory template behind it. The registry looks up the pair and hands the same two texts
 * to the factory, which checks them again before it makes an object. Objects travel as void
 * pointers to the requested interface, so creation, cast and destruction must all name the same
 * one. A count of living CSquare objects shows whether refused calls made anything and whether
 * Destroy really deleted.
 */
#include "foundation/runtime/CObjectsFactory.h"
#include "foundation/runtime/TObjectFactory.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Orvik::Runtime::CObjectsFactory;
using Orvik::Runtime::IObjectFactory;
using Orvik::Runtime::TObjectFactory;

// Two small interfaces and a class that offers both, for the registry's pairs.
class IFactoryShape
{
public:
    virtual int Corners() const = 0;
    virtual ~IFactoryShape() = default;
};

class IFactoryLabel
{
public:
    virtual const char* Text() const = 0;
    virtual ~IFactoryLabel() = default;
};

// Each interface is a base subobject of its own, so a void pointer to one of them must not be cast
// to the other.
class CSquare final : public virtual IFactoryShape, public virtual IFactoryLabel
{
public:
    CSquare() { ++s_alive; }
    ~CSquare() override { --s_alive; }
    int Corners() const override { return 4; }
    const char* Text() const override { return "square"; }

    // Shared by all tests, which compare it with exact numbers, so each test has to destroy the
    // squares it makes.
    static inline int s_alive = 0;
};

// Another class, registered under the same pair as the first to show which
// factory wins.
class CTriangle final : public virtual IFactoryShape
{
public:
    // Three corners against the four of CSquare tell the two classes apart.
    int Corners() const override { return 3; }
};

// The letters in these ids mix upper and lower case, which lets a test show that ids are matched
// by case.
constexpr const char* kFactoryShapeId = "{6B1D3C2A-0E44-4b7a-9C1F-2D5E8A7B3C10}";
constexpr const char* kFactoryLabelId = "{A3F0C9E1-5B2D-4c8e-8F7A-1E6D9B4C2A05}";
constexpr const char* kSquareId = "{0F9E8D7C-6B5A-4e3d-a2C1-B0A9F8E7D6C5}";
constexpr const char* kTriangleId = "{1C2B3A49-5867-4f8e-9D0C-A1B2C3D4E5F6}";
constexpr const char* kUnknownId = "{00000000-0000-0000-0000-000000000000}";
} // namespace

// These specializations supply the ids that TObjectFactory checks against. They must stand outside
// the unnamed namespace, which does not enclose the template, and before the first use of a
// factory for these types.
template <> struct Orvik::Runtime::TTypeIdentity<IFactoryShape>
{
    static constexpr const char* Id = kFactoryShapeId;
};
template <> struct Orvik::Runtime::TTypeIdentity<IFactoryLabel>
{
    static constexpr const char* Id = kFactoryLabelId;
};
template <> struct Orvik::Runtime::TTypeIdentity<CSquare>
{
    static constexpr const char* Id = kSquareId;
};
template <> struct Orvik::Runtime::TTypeIdentity<CTriangle>
{
    static constexpr const char* Id = kTriangleId;
};

namespace
{
// A registry of its own, holding CSquare under both interfaces.
class ObjectsFactoryPairs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each interface needs a factory of its own, because the factory decides which base the
        // void pointer refers to. A failure here is fatal and keeps the test body from running.
        ASSERT_TRUE(m_registry.Register(kSquareId, kFactoryShapeId,
                                        TObjectFactory<CSquare, IFactoryShape>::Instance()));
        ASSERT_TRUE(m_registry.Register(kSquareId, kFactoryLabelId,
                                        TObjectFactory<CSquare, IFactoryLabel>::Instance()));
    }

    template <class I> std::unique_ptr<I> Create(const char* classId, const char* interfaceId) const
    {
        return std::unique_ptr<I>(static_cast<I*>(m_registry.Create(classId, interfaceId)));
    }

    CObjectsFactory m_registry;
};

TEST_F(ObjectsFactoryPairs, CreatesTheClassUnderEitherOfItsInterfaces)
{
    const auto shape = Create<IFactoryShape>(kSquareId, kFactoryShapeId);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Corners(), 4);
    const auto label = Create<IFactoryLabel>(kSquareId, kFactoryLabelId);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->Text(), "square");
    EXPECT_TRUE(m_registry.IsRegistered(kSquareId, kFactoryShapeId));
    EXPECT_TRUE(m_registry.IsRegistered(kSquareId, kFactoryLabelId));
}

TEST_F(ObjectsFactoryPairs, AnyOtherPairGivesNothing)
{
    struct Case
    {
        const char* classId;
        const char* interfaceId;
    };
    const Case cases[] = {
        {kSquareId, kUnknownId},                                     // a third interface
        {kTriangleId, kFactoryShapeId},                              // an unregistered class
        {"{0f9e8d7c-6b5a-4e3d-a2c1-b0a9f8e7d6c5}", kFactoryShapeId}, // class GUID in another case
        {kSquareId, "{6B1D3C2A-0E44-4B7A-9C1F-2D5E8A7B3C10}"},       // interface GUID in another case
        {kFactoryShapeId, kSquareId},                                // the pair reversed
        {kSquareId, nullptr},
        {nullptr, kFactoryShapeId},
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_registry.Create(c.classId, c.interfaceId), nullptr);
        EXPECT_FALSE(m_registry.IsRegistered(c.classId, c.interfaceId));
    }
    // Refused calls must not have built an object on the way to returning null.
    EXPECT_EQ(CSquare::s_alive, 0);
}

TEST_F(ObjectsFactoryPairs, ASecondRegistrationOfAPairIsRefusedAndTheFirstFactoryStays)
{
    // Had the second factory taken over, Create would give null, because a factory for CTriangle
    // refuses the id of CSquare. Four corners prove that the first one is still in place.
    EXPECT_FALSE(m_registry.Register(kSquareId, kFactoryShapeId,
                                     TObjectFactory<CTriangle, IFactoryShape>::Instance()));
    const auto shape = Create<IFactoryShape>(kSquareId, kFactoryShapeId);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Corners(), 4);
}

TEST(ObjectsFactoryRegistry, PassesTheCallersTextsToTheFactory)
{
    // The factory of another class, registered under this pair, checks the
    // texts against its own class and refuses.
    CObjectsFactory registry;
    ASSERT_TRUE(
        registry.Register(kSquareId, kFactoryShapeId, TObjectFactory<CTriangle, IFactoryShape>::Instance()));
    // Register does not compare the factory with the pair, so a registered pair is no promise that
    // Create succeeds.
    EXPECT_TRUE(registry.IsRegistered(kSquareId, kFactoryShapeId));
    EXPECT_EQ(registry.Create(kSquareId, kFactoryShapeId), nullptr);
}

TEST(ObjectFactory, MakesOnlyItsOwnPairAndDestroysOnlyUnderItsInterface)
{
    TObjectFactory<CSquare, IFactoryShape>* factory = TObjectFactory<CSquare, IFactoryShape>::Instance();
    // There is one shared factory for a class and interface, so callers never delete it.
    EXPECT_EQ(factory, (TObjectFactory<CSquare, IFactoryShape>::Instance()));
    // Both texts are checked: first the interface is wrong, then the class.
    EXPECT_EQ(factory->Create(kSquareId, kFactoryLabelId), nullptr);
    EXPECT_EQ(factory->Create(kTriangleId, kFactoryShapeId), nullptr);

    // The test owns this object until Destroy accepts it.
    void* shape = factory->Create(kSquareId, kFactoryShapeId);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(CSquare::s_alive, 1);
    // A refused Destroy leaves the object alive and still owned by the caller, as the unchanged
    // count shows.
    EXPECT_FALSE(factory->Destroy(kFactoryLabelId, shape));
    EXPECT_EQ(CSquare::s_alive, 1);
    EXPECT_TRUE(factory->Destroy(kFactoryShapeId, shape));
    EXPECT_EQ(CSquare::s_alive, 0);
    // Destroying null under the right interface counts as success.
    EXPECT_TRUE(factory->Destroy(kFactoryShapeId, nullptr));
}

TEST(ObjectFactory, AClassMadeUnderOneInterfaceIsDestroyedThroughThatInterface)
{
    // The pointer handed out is the IFactoryLabel subobject, not the start of the
    // object; Destroy must delete through that view.
    auto* factory = TObjectFactory<CSquare, IFactoryLabel>::Instance();
    void* label = factory->Create(kSquareId, kFactoryLabelId);
    ASSERT_NE(label, nullptr);
    // The cast has to name IFactoryLabel, the type the pointer was made from; going straight from
    // void to CSquare would be wrong.
    EXPECT_STREQ(static_cast<IFactoryLabel*>(label)->Text(), "square");
    EXPECT_TRUE(factory->Destroy(kFactoryLabelId, label));
    EXPECT_EQ(CSquare::s_alive, 0);
}
} // namespace
