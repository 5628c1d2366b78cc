#pragma once
// Compresses one input into a member's packed data by -lh1-, -lh5-, -lh6- or -lh7-:
// a sliding dictionary with hash chains and one step of lazy matching, whose items go
// to the adaptive coder (-lh1-) or into blocks of static Huffman codes.
#include "LhaBitWriter.h"
#include "LhaDynamicTree.h"
#include "LhaStreams.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct tagEncodeParams {
    LhaByteSource* pInput = nullptr;
    LhaByteSink* pOutput = nullptr;
    uint64_t nOriginalSize = 0;  // in: the input's size; out: the bytes coded
    uint64_t nPackedSize = 0;    // out
    uint16_t wCrc = 0;           // out: CRC-16 of the bytes coded
    bool bUnpackable = false;    // out: the packed data reached the original size
};

class CLhaEncoder {
public:
    CLhaEncoder();
    ~CLhaEncoder();

    // Chooses the method: returns the code when it has an encoder (1, 5, 6, 7), 0 for
    // code 0 (the caller stores), -1 for any other code.
    int SetMethod(int code);
    // Compresses the whole input. Returns 0 or a library code; frees the buffers.
    uint32_t Encode(LhaProgress* progress, tagEncodeParams& params);
    void FreeBuffers();

private:
    // A position's link to the previous one of its hash, as the distance back (0: none within
    // the dictionary, so a slide leaves links alone), beside its first two bytes: with the
    // hash they fix the third, so a walk passes positions of other bytes without touching
    // the text. Four bytes a link keep the 64 KB window's chains in the cache.
    struct ChainLink {
        uint16_t back;
        uint16_t lead;
    };

    void RunMatcher();
    unsigned Hash(uint32_t p) const;
    void NextToken();
    void Slide();
    void Insert(unsigned h, uint32_t p);
    void Advance(int count);
    // The tables an insert writes, taken into locals for a run of inserts: stores through
    // them would otherwise have every member read again for each position.
    struct InsertTables {
        const uint8_t* text;
        uint32_t* hash;
        ChainLink* prev;
        uint16_t* inWindow;
        uint32_t* quadHead;
        uint16_t* quadBack;
        uint32_t* octHead;
        uint16_t* octBack;
        uint32_t* triHead;
        uint16_t* triBack;
        uint32_t dictSize;
        uint32_t firstInserted;
        int quadBits;
        bool wide;
    };
    InsertTables Tables();
    static void Put(const InsertTables& t, unsigned h, uint32_t p, unsigned leaving);
    void Search(unsigned h, uint32_t p, int minimum);
    void ChainSearch(unsigned t, uint32_t p, int k, int limit);
    int ChainSteps(unsigned t, uint32_t target) const;
    void QuadSearch(unsigned h, uint32_t p, int limit);
    int64_t NearestTriple(uint32_t p) const;
    int64_t NearestOfHash(unsigned h, uint32_t p) const;
    bool ShiftedQuadSearch(uint32_t p, int k);
    unsigned QuadHash(uint32_t p) const;
    unsigned OctHash(uint32_t p) const;
    int64_t ChainHead(uint32_t q, bool eight, const uint16_t*& backs) const;
    uint16_t Lead(uint32_t p) const;
    int MatchLength(uint32_t a, uint32_t b, int limit) const;
    std::size_t ReadInput(uint8_t* buffer, std::size_t count);

    void Begin();
    void Output(unsigned symbol, unsigned position);
    void End();

    void BeginStatic();
    void OutputStatic(unsigned symbol, unsigned position);
    void EndStatic();
    void SendBlock();
    int MakeTree(int n, uint16_t* freq, uint8_t* lengths, uint16_t* codes);
    void DownHeap(int i, const uint16_t* freq);
    void MakeLengths(int root, int n, uint8_t* lengths);
    void MakeCodes(int n, const uint8_t* lengths, uint16_t* codes);
    void CountTFreq();
    void WritePtLengths(int n, int bits, int special);
    void WriteCLengths();
    void PutT(unsigned t) { m_out.PutCode(m_ptLen[t], m_ptCode[t]); }

    void BeginDynamic();
    void OutputDynamic(unsigned symbol, unsigned position);
    void EndDynamic();

    LhaProgress* m_progress = nullptr;
    LhaByteSource* m_input = nullptr;
    CLhaBitWriter m_out;

    int m_method = 0;
    int m_dictBits = 0;
    int m_maxMatch = 0;
    uint32_t m_dictSize = 0;
    uint32_t m_textSize = 0;
    std::unique_ptr<uint8_t[]> m_text;
    std::vector<uint32_t> m_hash;  // head position (0: none), count and flag beside it
    std::unique_ptr<ChainLink[]> m_prev;
    // Positions per hash within the next search's window: the chain a walk could count, so
    // below 256 a walk cannot raise the flag and may take the chains of four bytes. Positions
    // from m_firstInserted on were inserted (the spaces before the first slide are not).
    std::unique_ptr<uint16_t[]> m_inWindow;
    uint32_t m_firstInserted = 0;
    // Chains of the positions whose first four bytes hash alike, as distances back.
    std::vector<uint32_t> m_quadHead;
    int m_quadBits = 0;
    std::unique_ptr<uint16_t[]> m_quadBack;
    // The 32 KB and 64 KB windows keep two more such chains, where the long walks are:
    // - of the first eight bytes: a walk whose match reached eight bytes goes on along these,
    //   which hold every older position that could still match longer;
    // - of the first three bytes under a hash that mixes all three, so the nearest position
    //   with them is found without walking the collisions of the 15-bit hash.
    bool m_wide = false;
    std::vector<uint32_t> m_octHead;
    std::unique_ptr<uint16_t[]> m_octBack;
    std::vector<uint32_t> m_triHead;
    std::unique_ptr<uint16_t[]> m_triBack;

    uint32_t m_pos = 0;
    unsigned m_h = 0;
    int64_t m_remainder = 0;
    int m_matchLength = 0;
    uint32_t m_matchOffset = 0;

    std::vector<uint8_t> m_inBuffer;
    std::size_t m_inPos = 0;
    std::size_t m_inFill = 0;
    uint64_t m_unread = 0;
    uint64_t m_count = 0;  // original bytes coded
    uint16_t m_crc = 0;

    // Static Huffman blocks.
    std::vector<uint8_t> m_block;
    std::size_t m_blockFill = 0;
    std::size_t m_flagPos = 0;
    unsigned m_flagMask = 0;
    int m_np = 0;
    int m_pbit = 0;
    std::array<uint16_t, 1019> m_cFreq{};
    std::array<uint16_t, 33> m_pFreq{};
    std::array<uint16_t, 37> m_tFreq{};
    std::array<uint8_t, 510> m_cLen{};
    std::array<uint16_t, 510> m_cCode{};
    std::array<uint8_t, 19> m_ptLen{};
    std::array<uint16_t, 19> m_ptCode{};
    std::array<uint16_t, 1019> m_left{};
    std::array<uint16_t, 1019> m_right{};
    std::array<int, 512> m_heap{};
    int m_heapSize = 0;
    std::array<uint16_t, 17> m_lenCount{};
    std::array<int, 510> m_sort{};
    int m_sortCount = 0;

    // -lh1-.
    std::unique_ptr<CLhaDynamicTree> m_tree;
    std::array<uint8_t, 64> m_posLen{};
    std::array<uint16_t, 64> m_posCode{};
};
