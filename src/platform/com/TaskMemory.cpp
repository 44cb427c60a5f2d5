#include "platform/com/TaskMemory.h"

#include <cstdlib>

void* CoTaskMemAlloc(std::size_t size)
{
  return std::malloc(size == 0 ? 1 : size);
}

void* CoTaskMemRealloc(void* memory, std::size_t size)
{
  return std::realloc(memory, size == 0 ? 1 : size);
}

void CoTaskMemFree(void* memory)
{
  std::free(memory);
}
