// Per-thread initialisation of the in-process COM stand-in. Each thread
// chooses its apartment with its first initialisation; further ones on the
// same thread answer S_FALSE and must be balanced by CoUninitialize, and a
// request for the other apartment fails with RPC_E_CHANGED_MODE without
// counting. Every call concerns the calling thread only.
#pragma once

#include "platform/com/Hresult.h"

#include <cstdint>

constexpr std::uint32_t COINIT_MULTITHREADED = 0x0;
constexpr std::uint32_t COINIT_APARTMENTTHREADED = 0x2;

// Single-threaded apartment; reserved must be null.
HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, std::uint32_t flags);
// Balances one successful initialisation; does nothing on a thread that has none.
void CoUninitialize();

namespace platform::com {

// How many successful initialisations of the calling thread are not yet balanced.
std::uint32_t InitializationCount();
bool IsInitialized();

}  // namespace platform::com
