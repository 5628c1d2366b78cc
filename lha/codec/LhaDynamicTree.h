#pragma once
// The adaptive Huffman tree of -lh1-: 314 symbols (256 literals, match lengths 3 to 60)
// over 627 nodes numbered from the root 0, kept so that frequencies never increase with
// the node number. Encoder and decoder update it identically after every symbol.
#include "LhaBitReader.h"
#include "LhaBitWriter.h"

#include <array>
#include <cstdint>

class CLhaDynamicTree {
public:
    static constexpr int kSymbols = 314;
    static constexpr int kNodes = 2 * kSymbols - 1;  // 627
    static constexpr int kMaxMatch = 60;

    // Lengths of the fixed code for the top 6 bits of a match position.
    static std::array<uint8_t, 64> FixedPositionLengths();

    void Start();
    // Sends a symbol by its path from the root (codes of any length), then updates.
    void EncodeSymbol(CLhaBitWriter& out, int symbol);
    // Takes a symbol by walking from the root, then updates.
    int DecodeSymbol(CLhaBitReader& in);
    void Update(int symbol);
    void Reconstruct(int start, int end);
    // Moves node p to the lead of its block, increments it; returns the next node up.
    int SwapIncrement(int p);

    // Symbols at or above it are sent as the escape plus 8 plain bits (never with 314).
    int escape = 0;
    // child: first child (children are child and child - 1) or ~symbol for a leaf.
    std::array<int16_t, kNodes + 1> child{};
    std::array<int16_t, kNodes + 1> parent{};
    std::array<uint16_t, kNodes + 1> freq{};
    std::array<int16_t, kNodes + 1> block{};
    std::array<int16_t, kNodes + 1> edge{};
    std::array<int16_t, kNodes + 1> stock{};
    std::array<int16_t, kSymbols> s_node{};
    int avail = 0;

private:
    void Place(int node, int16_t value);
};
