/*
 * Keeps a doubly linked chain of separately allocated nodes, with head and tail pointers and a
 * count. Insertions end in AddTail or InsertBefore, and single removals end in RemoveAt, so the
 * links and the count are maintained in few places. A POSITION is a node's address and stays
 * usable until that node is removed.
 */
#include "CStringList.h"

CString CStringList::RemoveHead()
{
    // The text is copied out before RemoveAt deletes its node; the list must not be empty.
    CString text = m_head->text;
    RemoveAt(ToPosition(m_head));
    return text;
}

CString CStringList::RemoveTail()
{
    CString text = m_tail->text;
    RemoveAt(ToPosition(m_tail));
    return text;
}

POSITION CStringList::AddHead(LPCTSTR text)
{
    // An empty list has no node to insert before, so AddTail sets both ends.
    if (!m_head)
        return AddTail(text);
    return InsertBefore(ToPosition(m_head), text);
}

POSITION CStringList::AddTail(LPCTSTR text)
{
    Node* node = new Node{m_tail, nullptr, CString(text)};
    if (m_tail)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    ++m_count;
    return ToPosition(node);
}

// other must be a different list, because each appended node would lengthen the walk.
void CStringList::AddTail(const CStringList& other)
{
    for (Node* n = other.m_head; n; n = n->next)
        AddTail(n->text);
}

void CStringList::RemoveAll()
{
    for (Node* n = m_head; n;) {
        // The link has to be read before the node that holds it is deleted.
        Node* next = n->next;
        delete n;
        n = next;
    }
    m_head = m_tail = nullptr;
    m_count = 0;
}

// pos must not be null. It has already moved on when the call returns, so a caller who kept the
// old position can remove that node and continue.
CString& CStringList::GetNext(POSITION& pos)
{
    Node* node = ToNode(pos);
    pos = ToPosition(node->next);
    return node->text;
}

const CString& CStringList::GetNext(POSITION& pos) const
{
    Node* node = ToNode(pos);
    pos = ToPosition(node->next);
    return node->text;
}

CString& CStringList::GetPrev(POSITION& pos)
{
    Node* node = ToNode(pos);
    pos = ToPosition(node->prev);
    return node->text;
}

// A node without a neighbour on one side is that end of the list, so m_head or m_tail moves
// instead. Other positions stay usable.
void CStringList::RemoveAt(POSITION pos)
{
    Node* node = ToNode(pos);
    if (node->prev)
        node->prev->next = node->next;
    else
        m_head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        m_tail = node->prev;
    delete node;
    --m_count;
}

POSITION CStringList::InsertBefore(POSITION pos, LPCTSTR text)
{
    Node* at = ToNode(pos);
    // A null position means the front here, while InsertAfter treats it as the end.
    if (!at)
        return AddHead(text);
    Node* node = new Node{at->prev, at, CString(text)};
    if (at->prev)
        at->prev->next = node;
    else
        m_head = node;
    at->prev = node;
    ++m_count;
    return ToPosition(node);
}

POSITION CStringList::InsertAfter(POSITION pos, LPCTSTR text)
{
    Node* at = ToNode(pos);
    if (!at || !at->next)
        return AddTail(text);
    return InsertBefore(ToPosition(at->next), text);
}

POSITION CStringList::Find(LPCTSTR text, POSITION startAfter) const
{
    // The search begins behind startAfter, so passing back the last result finds the next match.
    Node* n = startAfter ? ToNode(startAfter)->next : m_head;
    for (; n; n = n->next)
        if (n->text == text)
            return ToPosition(n);
    return nullptr;
}

POSITION CStringList::FindIndex(INT_PTR index) const
{
    if (index < 0)
        return nullptr;
    Node* n = m_head;
    // Walks from the head, so cost grows with index; 2 takes two steps, and an index past the end
    // gives null.
    while (n && index-- > 0)
        n = n->next;
    return ToPosition(n);
}
