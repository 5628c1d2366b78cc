/*
 * Declares the fuzz entry point with the C linkage libFuzzer expects.
 */
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);
