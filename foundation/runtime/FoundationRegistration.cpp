/*
 * Fills the class registry with the data buffer and the primitives, each class under its own GUID,
 * so a create call passes that GUID twice.
 */
#include "foundation/runtime/FoundationRegistration.h"

#include "foundation/runtime/PrimitiveTypeIdentities.h"
#include "foundation/runtime/TStaticFactory.h"
#include "foundation/serialization/CDataBuffer.h"

namespace Orvik::Runtime
{
void RegisterFoundationClasses()
{
    TStaticFactory<Serialization::CDataBuffer, Serialization::CDataBuffer>::Register();
    TStaticFactory<float, float>::Register();
    TStaticFactory<double, double>::Register();
    TStaticFactory<char, char>::Register();
}
} // namespace Orvik::Runtime
