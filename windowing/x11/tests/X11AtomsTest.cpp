/*
 * Checks that a batch of names is interned slot by slot and that the members of both atom records
 * hold distinct, non-zero atoms. The records are viewed as plain arrays, so a newly added member
 * is checked too.
 */
#include "windowing/x11/X11Atoms.h"
#include "windowing/x11/X11Xdnd.h"
#include "windowing/x11/tests/X11TestFixture.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace wl::testing
{
namespace
{
// The atoms of a record made only of atoms.
template <typename Record> std::vector<unsigned long> AtomsOf(const Record& record)
{
    // The record's size in longs is its member count, 12 for XdndAtoms; a member of another type
    // would be misread as atoms.
    std::vector<unsigned long> atoms(sizeof(Record) / sizeof(unsigned long));
    std::memcpy(atoms.data(), &record, sizeof(Record));
    return atoms;
}

TEST(X11Atoms, ABatchInternsEachNameIntoItsOwnSlot)
{
    Display* const display = OpenHost();
    if (display == nullptr)
    {
        GTEST_SKIP() << "no X server: run under xvfb-run -a (Xvfb could not start)";
    }
    // WM_STATE stands twice, so that a repeated name must give the same atom in slots 0 and 3.
    const char* const names[] = {"WM_STATE", "WL_ATOMS_TEST_NEW_NAME", "UTF8_STRING", "WM_STATE"};
    unsigned long atoms[std::size(names)] = {};
    x11::InternAtoms(display, names, atoms, std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i)
    {
        char* const name = XGetAtomName(display, atoms[i]);
        ASSERT_NE(name, nullptr) << names[i];
        EXPECT_STREQ(name, names[i]);
        XFree(name);
    }
    EXPECT_EQ(atoms[0], atoms[3]);

    // Every member of the back-end's records gets an atom of its own.
    for (const std::vector<unsigned long>& record :
         {AtomsOf(x11::X11Atoms(display)), AtomsOf(x11::XdndAtoms(display))})
    {
        // A set drops duplicates, so equal sizes mean that no two members share an atom.
        EXPECT_EQ(std::set<unsigned long>(record.begin(), record.end()).size(), record.size());
        EXPECT_EQ(std::count(record.begin(), record.end(), 0ul), 0);
    }
    XCloseDisplay(display);
}
} // namespace
} // namespace wl::testing
