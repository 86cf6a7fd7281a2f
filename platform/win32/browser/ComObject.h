// Reference counting for the COM objects the browser host implements itself
// (its site and its event sink): the last Release deletes the object.
#pragma once

#include <objbase.h>

#include <atomic>
#include <utility>

#include "platform/win32/ComPtr.h"

class TComObject {
public:
    TComObject(const TComObject&) = delete;
    TComObject& operator=(const TComObject&) = delete;

protected:
    TComObject() = default;
    virtual ~TComObject() = default;

    ULONG AddReference() noexcept { return ++FReferences; }
    ULONG ReleaseReference() noexcept
    {
        ULONG left = --FReferences;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<ULONG> FReferences{1};
};

// Creates a reference-counted object; the returned pointer holds its first reference.
template <class T, class... TArgs>
TComPtr<T> MakeComObject(TArgs&&... args)
{
    return TComPtr<T>::Adopt(new T(std::forward<TArgs>(args)...));
}
