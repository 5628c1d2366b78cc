// A doubly linked list of strings walked with POSITION values.
#pragma once
#include "CString.h"

// An owning list of strings: each node is allocated on its own and the destructor deletes them
// all, which is why copying is disabled. Callers hold POSITION values, which are node addresses in
// disguise, and start from the head or tail position. Access by position does no checking, so a
// position must be non-null and its node still in the list.
class CStringList {
public:
    explicit CStringList(INT_PTR blockSize = 10) {}
    ~CStringList() { RemoveAll(); }
    CStringList(const CStringList&) = delete;
    CStringList& operator=(const CStringList&) = delete;

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    // The four end accessors read through the end pointer directly, so the list must not be empty.
    CString& GetHead() { return m_head->text; }
    const CString& GetHead() const { return m_head->text; }
    CString& GetTail() { return m_tail->text; }
    const CString& GetTail() const { return m_tail->text; }
    CString RemoveHead();
    CString RemoveTail();
    POSITION AddHead(LPCTSTR text);
    POSITION AddTail(LPCTSTR text);
    void AddTail(const CStringList& other);
    void RemoveAll();

    // Null for an empty list, which lets a loop on the position end before its first step.
    POSITION GetHeadPosition() const { return ToPosition(m_head); }
    POSITION GetTailPosition() const { return ToPosition(m_tail); }
    // Return the item at pos and move pos on (null after the last).
    CString& GetNext(POSITION& pos);
    const CString& GetNext(POSITION& pos) const;
    CString& GetPrev(POSITION& pos);
    CString& GetAt(POSITION pos) { return ToNode(pos)->text; }
    const CString& GetAt(POSITION pos) const { return ToNode(pos)->text; }
    // Replaces the text inside the existing node, so positions stay as they are.
    void SetAt(POSITION pos, LPCTSTR text) { ToNode(pos)->text = text; }
    void RemoveAt(POSITION pos);
    POSITION InsertBefore(POSITION pos, LPCTSTR text);
    POSITION InsertAfter(POSITION pos, LPCTSTR text);
    // Exact, case-sensitive match after the given position (from the head when null).
    POSITION Find(LPCTSTR text, POSITION startAfter = nullptr) const;
    POSITION FindIndex(INT_PTR index) const;

private:
    // prev is null in the first node and next is null in the last.
    struct Node {
        Node* prev;
        Node* next;
        CString text;
    };
    static POSITION ToPosition(Node* node) { return reinterpret_cast<POSITION>(node); }
    static Node* ToNode(POSITION pos) { return reinterpret_cast<Node*>(pos); }

    // Both ends are null when the list is empty, and both point to the same node when it holds
    // one.
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
};
