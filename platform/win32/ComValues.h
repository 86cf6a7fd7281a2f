// Owners of the values COM automation hands over: a BSTR (freed with
// SysFreeString) and a VARIANT (cleared with VariantClear).
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>

#include "platform/win32/Handles.h"

using TBstr = TOwnedHandle<TNullIsNone<BSTR, &SysFreeString>>;

// A new BSTR holding text (embedded nulls included); empty when out of memory.
inline TBstr MakeBstr(const std::wstring& text)
{
    return TBstr(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

// The whole text of a BSTR, by its length prefix; null reads as empty.
inline std::wstring BstrText(BSTR text)
{
    return text ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
}

class TVariant {
public:
    TVariant() noexcept { ::VariantInit(&FValue); }
    TVariant(const TVariant&) = delete;
    TVariant& operator=(const TVariant&) = delete;
    ~TVariant() { ::VariantClear(&FValue); }

    const VARIANT& Get() const noexcept { return FValue; }
    // Clears the held value and returns the address for an out parameter.
    VARIANT* Put() noexcept
    {
        ::VariantClear(&FValue);
        return &FValue;
    }

private:
    VARIANT FValue;
};
