// TWinHandle: owns one kernel handle and closes it when it goes out of scope.
// Both null and INVALID_HANDLE_VALUE count as "no handle".
#pragma once

#include <windows.h>

#include <utility>

class TWinHandle {
public:
    TWinHandle() noexcept = default;
    explicit TWinHandle(HANDLE handle) noexcept : FHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    TWinHandle(TWinHandle&& other) noexcept : FHandle(std::exchange(other.FHandle, nullptr)) {}
    TWinHandle& operator=(TWinHandle&& other) noexcept
    {
        if (this != &other) {
            Reset();
            FHandle = std::exchange(other.FHandle, nullptr);
        }
        return *this;
    }
    TWinHandle(const TWinHandle&) = delete;
    TWinHandle& operator=(const TWinHandle&) = delete;
    ~TWinHandle() { Reset(); }

    HANDLE Get() const noexcept { return FHandle; }
    explicit operator bool() const noexcept { return FHandle != nullptr; }
    void Reset() noexcept
    {
        if (HANDLE h = std::exchange(FHandle, nullptr))
            CloseHandle(h);
    }

private:
    HANDLE FHandle = nullptr;
};
