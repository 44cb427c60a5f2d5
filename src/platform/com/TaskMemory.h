// The task allocator: memory that a callee hands to its caller (property
// arrays, column and parameter descriptions, row handle arrays) comes from
// here and is returned with CoTaskMemFree. Thread-safe.
#pragma once

#include <cstddef>

// Never null for a size of 0 unless memory is exhausted.
void* CoTaskMemAlloc(std::size_t size);
void* CoTaskMemRealloc(void* memory, std::size_t size);
// Null is allowed.
void CoTaskMemFree(void* memory);
