// Owners of the system services' Win32 handles: files, searches, registry
// keys, and the thread's COM apartment.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <utility>

// A handle closed with CloseHandle; INVALID_HANDLE_VALUE and null are empty.
class TFileHandle {
public:
    TFileHandle() = default;
    explicit TFileHandle(HANDLE handle) : FHandle(handle) {}
    TFileHandle(TFileHandle&& other) noexcept : FHandle(std::exchange(other.FHandle, nullptr)) {}
    TFileHandle& operator=(TFileHandle&& other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.FHandle, nullptr));
        return *this;
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    ~TFileHandle() { Reset(); }
    HANDLE Get() const { return FHandle; }
    bool Valid() const { return FHandle != nullptr && FHandle != INVALID_HANDLE_VALUE; }
    void Reset(HANDLE handle = nullptr)
    {
        if (Valid())
            ::CloseHandle(FHandle);
        FHandle = handle;
    }
    HANDLE Release() { return std::exchange(FHandle, nullptr); }

private:
    HANDLE FHandle = nullptr;
};

// A FindFirstFileW search, closed with FindClose.
class TFindHandle {
public:
    explicit TFindHandle(HANDLE handle) : FHandle(handle) {}
    TFindHandle(const TFindHandle&) = delete;
    TFindHandle& operator=(const TFindHandle&) = delete;
    ~TFindHandle()
    {
        if (Valid())
            ::FindClose(FHandle);
    }
    HANDLE Get() const { return FHandle; }
    bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }

private:
    HANDLE FHandle;
};

// An open registry key, closed with RegCloseKey.
class TRegKey {
public:
    TRegKey() = default;
    TRegKey(const TRegKey&) = delete;
    TRegKey& operator=(const TRegKey&) = delete;
    ~TRegKey()
    {
        if (FKey != nullptr)
            ::RegCloseKey(FKey);
    }
    // Opens the key, creating it when missing.
    bool Create(HKEY root, const wchar_t* path, REGSAM access)
    {
        return ::RegCreateKeyExW(root, path, 0, nullptr, 0, access, nullptr, &FKey, nullptr) == ERROR_SUCCESS;
    }
    bool OpenExisting(HKEY root, const wchar_t* path, REGSAM access)
    {
        return ::RegOpenKeyExW(root, path, 0, access, &FKey) == ERROR_SUCCESS;
    }
    HKEY Get() const { return FKey; }

private:
    HKEY FKey = nullptr;
};

// COM on the current thread as a single-threaded apartment, for the owner's life.
class TComApartment {
public:
    TComApartment() : FInitialized(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    TComApartment(const TComApartment&) = delete;
    TComApartment& operator=(const TComApartment&) = delete;
    ~TComApartment()
    {
        if (FInitialized)
            ::CoUninitialize();
    }
    bool Initialized() const { return FInitialized; }

private:
    bool FInitialized;
};
