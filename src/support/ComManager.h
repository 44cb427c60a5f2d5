// KcComManager: the COM client state of a COM-based backend. The backend
// derives from it, and its constructor calls InitializeCom on the thread that
// will use it; the manager balances that initialisation when destroyed.
// Construct and destroy on the same thread; the owner thread (the one that
// initialised COM for the whole program) is left alone.
// Header-only: users link tarvoque::platform_com for CoInitialize.
#pragma once

#include "platform/ThreadIds.h"
#include "platform/com/ComInit.h"
#include "support/Exception.h"

#include <cstdint>
#include <memory>

// One CoInitialize of the constructing thread. The flag records whether it
// succeeded (S_OK, or S_FALSE when the thread was already initialised in the
// same apartment), which is the only case that must be balanced.
class KcComInitializer {
public:
  KcComInitializer() : Initialized(SUCCEEDED(CoInitialize(nullptr))) {}
  KcComInitializer(const KcComInitializer&) = delete;
  KcComInitializer& operator=(const KcComInitializer&) = delete;

  const bool Initialized;
};

class KcComManager {
public:
  explicit KcComManager(std::uint32_t ownerThreadId) : OwnerThreadId(ownerThreadId) {}
  KcComManager(const KcComManager&) = delete;
  KcComManager& operator=(const KcComManager&) = delete;

  virtual ~KcComManager()
  {
    if (initializer_ && initializer_->Initialized)
      CoUninitialize();
  }

  // Initialises COM on the calling thread unless it is the owner thread; at
  // most once per manager. Throws KcComException(1) when the thread cannot be
  // initialised (for example, it already chose the multithreaded apartment);
  // the failed attempt stays recorded and is not balanced.
  void InitializeCom()
  {
    if (platform::GetCurrentThreadId() == OwnerThreadId)
      return;
    if (!initializer_)
      initializer_ = std::make_unique<KcComInitializer>();
    if (!initializer_->Initialized)
      KC_THROW(KcComException(1));
  }

  bool IsComInitialized() const { return initializer_ && initializer_->Initialized; }

protected:
  const std::uint32_t OwnerThreadId;

private:
  std::unique_ptr<KcComInitializer> initializer_;
};
