/*
 * Ties the Xerces library's lifetime to a function-local static: C++ constructs it once even when
 * threads race, and its destructor terminates the library.
 */
#include "skin/parser/XercesPlatform.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

namespace Orvik::AppEngine
{
namespace
{
struct CXmlLibrary
{
    CXmlLibrary()
    {
        try
        {
            xercesc::XMLPlatformUtils::Initialize("en_US");
        }
        catch (const xercesc::XMLException&)
        {
        }
    }
    ~CXmlLibrary() { xercesc::XMLPlatformUtils::Terminate(); }
};
} // namespace

void EnsureXmlLibraryInitialized()
{
    static const CXmlLibrary library;
}
} // namespace Orvik::AppEngine
