// IPersist and IPersistFile: an object that is loaded from (and could be
// saved to) a named file. Used to open a data source from a database file.
#pragma once

#include "platform/com/Unknown.h"

inline constexpr IID IID_IPersist{
    0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPersistFile{
    0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Access modes of Load.
constexpr DWORD STGM_READ = 0x00000000;
constexpr DWORD STGM_WRITE = 0x00000001;
constexpr DWORD STGM_READWRITE = 0x00000002;
constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;
constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;

struct IPersist : IUnknown {
  static constexpr const IID& Iid = IID_IPersist;
  virtual HRESULT GetClassID(CLSID* classId) = 0;

protected:
  ~IPersist() = default;
};

struct IPersistFile : IPersist {
  static constexpr const IID& Iid = IID_IPersistFile;
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(LPCOLESTR fileName, DWORD mode) = 0;
  virtual HRESULT Save(LPCOLESTR fileName, BOOL remember) = 0;
  virtual HRESULT SaveCompleted(LPCOLESTR fileName) = 0;
  // The name in task memory (CoTaskMemFree).
  virtual HRESULT GetCurFile(LPOLESTR* fileName) = 0;

protected:
  ~IPersistFile() = default;
};
