#pragma once
// Stores one input as a new entry: header, packed data, and the final header written
// over the first. When packing does not pay, the attempt is undone and the bytes stored
// as "-lh0-" instead.
#include "LhaHeaderWriter.h"
#include "LhaStreams.h"

#include <cstdint>

// Writes entry at the output's position, packing the input by method (a method code;
// 0 stores). The entry's method id, sizes and CRC are completed. Returns 0 or a code.
uint32_t StoreEntry(CLhaHeaderWriter& writer, LhaRandomSource& input, LhaRandomSink& output, tagNewEntry& entry,
                    int method, LhaProgress* progress = nullptr);

// Copies size bytes from input to output (none: only the CRC), computing the CRC-16.
// Returns 0 or a code (LhaResult::kReadError when the input ends early).
uint32_t StoreBytes(LhaByteSource& input, LhaByteSink* output, uint64_t size, uint16_t& crc,
                    LhaProgress* progress = nullptr);
