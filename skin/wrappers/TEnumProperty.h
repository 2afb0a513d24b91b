#pragma once

namespace Orvik::AppEngine
{
// Presents an enumeration property of an object as an int property, so that
// a wrapper never hands the object a number outside the enumeration:
// written numbers are limited to the enumerators 0 to last. The object is
// not owned and must outlive the adaptor's use.
template <class T, class E> class TEnumProperty
{
public:
    using Getter = E (T::*)() const;
    using Setter = void (T::*)(E);

    TEnumProperty(T& object, Getter getter, Setter setter, int last)
        : m_object(object), m_getter(getter), m_setter(setter), m_last(last)
    {
    }

    int Get() const { return static_cast<int>((m_object.*m_getter)()); }
    void Set(int value)
    {
        const int limited = value < 0 ? 0 : (value > m_last ? m_last : value);
        (m_object.*m_setter)(static_cast<E>(limited));
    }

private:
    T& m_object;
    Getter m_getter;
    Setter m_setter;
    int m_last;
};
} // namespace Orvik::AppEngine
