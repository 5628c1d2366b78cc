// The growable arrays that the program's interfaces name: CArray and its usual kinds.
#pragma once
#include "CString.h"

#include <vector>

// Keeps its elements in a std::vector and offers them through signed indexes. Access to a single
// element goes through at(), so an index past the end, or a negative one that becomes huge as
// size_t, throws std::out_of_range. Of the writing calls, SetAtGrow and InsertAt lengthen the
// array to reach an index, while SetAt does not. Anything that grows the storage can invalidate
// pointers from GetData and iterators from begin.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
public:
    CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    // Gives -1 for an empty array, so a loop running up to and including this bound does nothing.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_items.empty(); }
    // The growth step is accepted for compatibility; storage grows as the vector does.
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1)
    {
        if (newSize < 0)
            newSize = 0;
        // New elements are value-initialized, so numbers and pointers start as zero. With growBy,
        // spare room is reserved too: SetSize(10, 5) leaves capacity for at least 15.
        m_items.resize(static_cast<size_t>(newSize));
        if (growBy > 0 && m_items.capacity() < m_items.size() + static_cast<size_t>(growBy))
            m_items.reserve(m_items.size() + static_cast<size_t>(growBy));
    }
    void RemoveAll() { m_items.clear(); }
    void FreeExtra() { m_items.shrink_to_fit(); }

    const TYPE& GetAt(INT_PTR index) const { return m_items.at(static_cast<size_t>(index)); }
    TYPE& GetAt(INT_PTR index) { return m_items.at(static_cast<size_t>(index)); }
    void SetAt(INT_PTR index, ARG_TYPE item) { m_items.at(static_cast<size_t>(index)) = item; }
    TYPE& ElementAt(INT_PTR index) { return GetAt(index); }
    const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
    TYPE& operator[](INT_PTR index) { return GetAt(index); }
    const TYPE* GetData() const { return m_items.data(); }
    TYPE* GetData() { return m_items.data(); }

    // Setting index 5 in an array of two makes the size 6 and leaves elements 2 to 4 at their
    // initial value. A negative index skips the growth and throws in SetAt.
    void SetAtGrow(INT_PTR index, ARG_TYPE item)
    {
        if (index >= GetSize())
            SetSize(index + 1);
        SetAt(index, item);
    }
    INT_PTR Add(ARG_TYPE item)
    {
        m_items.push_back(item);
        return GetSize() - 1;
    }
    // Returns the index of the first appended element, which is the old size even when the other
    // array is empty.
    INT_PTR Append(const CArray& other)
    {
        INT_PTR first = GetSize();
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        return first;
    }
    void Copy(const CArray& other) { m_items = other.m_items; }
    void InsertAt(INT_PTR index, ARG_TYPE item, INT_PTR count = 1)
    {
        // Inserting past the end first pads up to the index, so the item still lands exactly
        // there.
        if (index > GetSize())
            SetSize(index);
        m_items.insert(m_items.begin() + index, static_cast<size_t>(count), item);
    }
    void RemoveAt(INT_PTR index, INT_PTR count = 1)
    {
        if (index < 0 || count <= 0 || index >= GetSize())
            return;
        // The count is cut to what remains: RemoveAt(3, 10) on five elements removes two.
        // Comparing with the remainder avoids adding index and count, which could overflow.
        if (count > GetSize() - index)
            count = GetSize() - index;
        m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
    }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<TYPE> m_items;
};

class CStringArray : public CArray<CString, const CString&> {
public:
    using CArray::Add;
    // Declaring this overload would hide the base Add, hence the using line that keeps both.
    INT_PTR Add(LPCTSTR text) { return CArray::Add(CString(text)); }
};
// Holds bare pointers: removing or clearing entries doesn't free what they point to.
class CPtrArray : public CArray<void*, void*> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};
