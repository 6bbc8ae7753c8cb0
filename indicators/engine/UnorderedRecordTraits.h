#pragma once
// List traits of the indicator records: items are equal by the record's own IsEqual
// and none is less than another, so lists keep the order items were put in.

namespace vexil {

template <class T>
struct UnorderedRecordTraits
{
    static bool Equal(const T& a, const T& b) { return a.IsEqual(b); }
    static bool Less(const T&, const T&) { return false; }
};

} // namespace vexil
