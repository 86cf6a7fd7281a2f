// TComPtr<T>: owns one reference of a COM interface pointer and releases it
// when it goes out of scope.
#pragma once

#include <objbase.h>

#include <cstddef>
#include <utility>

template <class T>
class TComPtr {
public:
    TComPtr() noexcept = default;
    TComPtr(std::nullptr_t) noexcept {}
    // Shares p: takes a reference of its own.
    explicit TComPtr(T* p) noexcept : FPtr(p)
    {
        if (FPtr)
            FPtr->AddRef();
    }
    TComPtr(const TComPtr& other) noexcept : TComPtr(other.FPtr) {}
    TComPtr(TComPtr&& other) noexcept : FPtr(std::exchange(other.FPtr, nullptr)) {}
    ~TComPtr() { Reset(); }

    TComPtr& operator=(TComPtr other) noexcept
    {
        std::swap(FPtr, other.FPtr);
        return *this;
    }

    // Takes over a reference the caller already owns (no AddRef).
    static TComPtr Adopt(T* p) noexcept
    {
        TComPtr result;
        result.FPtr = p;
        return result;
    }

    T* Get() const noexcept { return FPtr; }
    T* operator->() const noexcept { return FPtr; }
    explicit operator bool() const noexcept { return FPtr != nullptr; }

    // Releases the held pointer and returns the address for an out parameter.
    T** Put() noexcept
    {
        Reset();
        return &FPtr;
    }
    void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }

    void Reset() noexcept
    {
        if (T* p = std::exchange(FPtr, nullptr))
            p->Release();
    }

    // Gives up ownership: the caller now owns the reference.
    T* Detach() noexcept { return std::exchange(FPtr, nullptr); }

    // QueryInterface for U; empty when the object does not offer it.
    template <class U>
    TComPtr<U> As() const noexcept
    {
        TComPtr<U> result;
        if (FPtr)
            FPtr->QueryInterface(__uuidof(U), result.PutVoid());
        return result;
    }
    template <class U>
    TComPtr<U> As(REFIID iid) const noexcept
    {
        TComPtr<U> result;
        if (FPtr)
            FPtr->QueryInterface(iid, result.PutVoid());
        return result;
    }

private:
    T* FPtr = nullptr;
};
