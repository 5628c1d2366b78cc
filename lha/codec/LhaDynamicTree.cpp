/*
 * Codes and decodes symbols with a Huffman tree that is adjusted after each one. Start has to run
 * first; then EncodeSymbol and DecodeSymbol follow a path in the current tree and pass the symbol
 * to Update, which counts it from its leaf up to the root. Nodes of equal frequency form a block,
 * and edge holds the block's lowest node number, so SwapIncrement can keep the order without a
 * search.
 */
#include "LhaDynamicTree.h"

#include <iterator>

// Value 0 gets 3 bits, 1 to 3 get 4, 4 to 11 get 5, 12 to 23 get 6, 24 to 47 get 7 and the rest 8.
// That fills the code space exactly.
std::array<uint8_t, 64> CLhaDynamicTree::FixedPositionLengths()
{
    // The length starts at 3 and grows by one at each of these values.
    static constexpr int kGrowAt[] = {1, 4, 12, 24, 48};
    std::array<uint8_t, 64> lengths{};
    int length = 3;
    std::size_t next = 0;
    for (int value = 0; value < 64; ++value) {
        if (next < std::size(kGrowAt) && value == kGrowAt[next]) {
            ++length;
            ++next;
        }
        lengths[value] = static_cast<uint8_t>(length);
    }
    return lengths;
}

// Node j gets children 2j + 2 and 2j + 1: node 312 joins leaves 626 and 625. A first child's
// number is even, here and after Reconstruct, which lets a node's low bit serve as its code bit.
void CLhaDynamicTree::Start()
{
    escape = (kSymbols >= 254 + kMaxMatch) ? 512 : kSymbols - 1;
    for (int i = 0; i <= kNodes; ++i) {
        stock[i] = static_cast<int16_t>(i);
        block[i] = 0;
    }
    for (int i = 0; i < kSymbols; ++i) {
        const int j = kNodes - 1 - i;
        freq[j] = 1;
        child[j] = static_cast<int16_t>(~i);
        s_node[i] = static_cast<int16_t>(j);
        block[j] = 1;
    }
    // Entries of stock from avail on are free block numbers. Block 1 holds the leaves; 0 stays out
    // of the pool, so the entry past the last node matches no block in use.
    avail = 2;
    edge[1] = kSymbols - 1;
    int i = kNodes - 1;
    for (int j = kSymbols - 2; j >= 0; --j) {
        freq[j] = static_cast<uint16_t>(freq[i] + freq[i - 1]);
        child[j] = static_cast<int16_t>(i);
        parent[i] = parent[i - 1] = static_cast<int16_t>(j);
        if (freq[j] == freq[j + 1])
            block[j] = block[j + 1];
        else
            block[j] = stock[avail++];
        edge[block[j]] = static_cast<int16_t>(j);
        i -= 2;
    }
}

void CLhaDynamicTree::EncodeSymbol(CLhaBitWriter& out, int symbol)
{
    int extra = -1;
    if (symbol >= escape) {
        extra = symbol - escape;
        symbol = escape;
    }
    // The code is the low bits of the node numbers from the root's child down to the leaf.
    std::array<uint8_t, kNodes> bits;
    int count = 0;
    for (int node = s_node[symbol]; node != 0; node = parent[node])
        bits[count++] = static_cast<uint8_t>(node & 1);
    while (count > 0) {
        // The bits were gathered from the leaf up, so they leave from the end, left-aligned: 20
        // bits go as 16, then 4.
        const int chunk = count < 16 ? count : 16;
        uint16_t x = 0;
        for (int i = 0; i < chunk; ++i)
            x = static_cast<uint16_t>(x | (bits[count - 1 - i] << (15 - i)));
        out.PutCode(static_cast<unsigned>(chunk), x);
        count -= chunk;
    }
    if (extra >= 0)
        out.PutBits(8, static_cast<uint16_t>(extra));
    Update(symbol);
}

int CLhaDynamicTree::DecodeSymbol(CLhaBitReader& in)
{
    int c = child[0];
    uint16_t buf = in.BitBuf();
    unsigned taken = 0;
    while (c >= 0) {
        c = child[c - (buf >> 15)];
        buf = static_cast<uint16_t>(buf << 1);
        if (++taken == 16) {
            in.FillBuf(16);
            buf = in.BitBuf();
            taken = 0;
        }
    }
    in.FillBuf(taken);
    int symbol = ~c;
    // The escape itself is counted, before the extra bits are added, because only symbols below
    // kSymbols have a leaf.
    Update(symbol);
    if (symbol == escape)
        symbol += in.GetBits(8);
    return symbol;
}

// Gives node the child value, fixing the back links of what it now holds.
void CLhaDynamicTree::Place(int node, int16_t value)
{
    child[node] = value;
    if (value < 0)
        s_node[~value] = static_cast<int16_t>(node);
    else
        parent[value] = parent[value - 1] = static_cast<int16_t>(node);
}

int CLhaDynamicTree::SwapIncrement(int p)
{
    const int b = block[p];
    // No ancestor of p shares its block, as an ancestor's frequency also includes a sibling of at
    // least 1. The swap therefore cannot hang a node below itself.
    const int q = edge[b];
    if (q != p) {
        const int16_t moved = child[p];
        Place(p, child[q]);
        Place(q, moved);
        p = q;
    } else if (block[p + 1] != b) {
        // Alone in its block: it stays where it is.
        ++freq[p];
        if (freq[p] == freq[p - 1]) {
            stock[--avail] = static_cast<int16_t>(b);
            block[p] = block[p - 1];
        }
        return parent[p];
    }
    // p leads a block with other nodes in it, which now starts one node later.
    ++edge[b];
    ++freq[p];
    if (freq[p] == freq[p - 1]) {
        block[p] = block[p - 1];
    } else {
        block[p] = stock[avail++];
        edge[block[p]] = static_cast<int16_t>(p);
    }
    return parent[p];
}

void CLhaDynamicTree::Update(int symbol)
{
    if (freq[0] == 0x8000)
        Reconstruct(0, kNodes);
    // The root is counted here because SwapIncrement reads the node before its own.
    ++freq[0];
    int q = s_node[symbol];
    do {
        q = SwapIncrement(q);
    } while (q != 0);
}

void CLhaDynamicTree::Reconstruct(int start, int end)
{
    // Leaves to the front with halved frequencies; free every block.
    int j = start;
    for (int i = start; i < end; ++i) {
        if (child[i] < 0) {
            // Rounding up keeps 1 at 1, so no frequency becomes zero.
            freq[j] = static_cast<uint16_t>((freq[i] + 1) / 2);
            child[j] = child[i];
            ++j;
        }
        // Only the lead returns its block, so each number is freed once.
        if (edge[block[i]] == i)
            stock[--avail] = block[i];
    }
    // Rebuild the inner nodes from the back, merging leaves in by frequency.
    --j;
    int i = end - 1;
    int l = end - 2;
    while (i >= start) {
        // Both children, l and l + 1, must be in place before they are summed.
        while (i >= l) {
            freq[i] = freq[j];
            child[i] = child[j];
            --i;
            --j;
        }
        const uint16_t f = static_cast<uint16_t>(freq[l] + freq[l + 1]);
        // Leaves no more frequent than the new node go behind it, which keeps the order.
        int k = start;
        while (f < freq[k])
            ++k;
        while (j >= k) {
            freq[i] = freq[j];
            child[i] = child[j];
            --i;
            --j;
        }
        freq[i] = f;
        child[i] = static_cast<int16_t>(l + 1);
        --i;
        l -= 2;
    }
    // Links and blocks.
    uint16_t f = 0;
    int b = 0;
    for (int n = start; n < end; ++n) {
        if (child[n] < 0)
            s_node[~child[n]] = static_cast<int16_t>(n);
        else
            parent[child[n]] = parent[child[n] - 1] = static_cast<int16_t>(n);
        if (freq[n] == f) {
            block[n] = static_cast<int16_t>(b);
        } else {
            b = stock[avail++];
            block[n] = static_cast<int16_t>(b);
            edge[b] = static_cast<int16_t>(n);
            f = freq[n];
        }
    }
}
