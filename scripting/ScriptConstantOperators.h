#pragma once

#include "scripting/ScriptNesting.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Orvik::AngelScriptEngine
{
// What an operand is to the script library's folding of constants.
enum class EConstantKind
{
    Unknown,
    Int,
    Float,
    Bool,
    String,
    Null,
    // A global variable of a primitive or enum type.
    GlobalVariable,
    // Any other value of a primitive or enum type.
    Primitive,
    // A member of a primitive or enum type of a script class or a registered
    // type, kept under ".name": no class declares a member so named otherwise.
    Member,
    // A value whose elements are of a primitive or enum type: an array of
    // one, or of a registered type whose index operator gives a reference of
    // one (such a type is kept under "[]type").
    Indexable,
    // An element of such a value.
    Element,
    // An enum type's name.
    EnumType,
};

// Names a module declares (constants, enum values and types, global
// variables, class members, and other declarations hiding them), or the
// engine registers, and what they are.
using ScriptConstantNames = std::unordered_map<std::string, EConstantKind>;

// Adds a class's member of the kind given (Member, Indexable, or Unknown for
// any other) to the names: it keeps its kind while no other member so named
// has another.
void AddMemberName(ScriptConstantNames& names, std::string_view name, EConstantKind kind);
// Adds a registered type whose index operator gives a reference of a
// primitive type.
void AddIndexableType(ScriptConstantNames& names, std::string_view type);

// The script library folds an operator whose operands are all constants while
// it compiles, and some pairs of constants it cannot fold stop the process
// (an assertion or a null pointer) instead of giving a type error: a bitwise
// operator (& | ^) on two bools or on an int, bool or string and a constant
// of another of these kinds; a shift (<< >> >>>) of an int by a bool or
// string, or of a bool by any constant but null; an ordering comparison (< <=
// > >=) of two bools; a binary operator other than == != is !is on null and
// null; - ~ ++ -- on null. Identity (is !is) on a primitive stops it when
// the right operand is a global variable, a member or an element of a
// primitive type, or a reference and the left one a primitive: any is !is
// with a constant, a variable, member or element of a primitive type or
// another value known to be one (a comparison, a conversion, arithmetic of
// primitives) on the left, or a global variable, a member or an element of a
// primitive type on the right, is refused; a member is known by its name
// after a point, an element by the declared type of what is indexed. This finds
// the first such operator. It tracks what the library takes as a
// constant: literals (adjacent string literals form one), constants in
// brackets, - + of numbers, ~ of ints, ! and not of bools, int8(1)-style
// conversions of numbers, arithmetic, bitwise and comparison of constants,
// enum values and names declared const of a primitive type with a constant
// initialiser (the innermost declaration of a name decides; a namespace's
// names count by their last part), and the variables declared of a primitive
// or enum type. Such texts are all type errors.
//
// The text sees the names given (a module's) and, below them, the engine's
// registered ones; the names its top level declares are added to declared (a
// module section's), when given.
std::optional<SNestingFault> FindUnfoldableConstantOperator(std::string_view text,
                                                            const ScriptConstantNames& outside,
                                                            const ScriptConstantNames& registered,
                                                            ScriptConstantNames* declared);
} // namespace Orvik::AngelScriptEngine
