// What a fuzz entry gives the mutation driver: the entry itself and its seed inputs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);
std::vector<std::vector<uint8_t>> FuzzSeeds();
