// TBstr: owns one BSTR (SysAllocString / SysFreeString).
#pragma once

#include <oleauto.h>

#include <string>
#include <utility>

class TBstr {
public:
    TBstr() noexcept = default;
    // The characters are copied by length with SysAllocStringLen, so embedded null characters are
    // kept.
    explicit TBstr(const std::wstring& text)
        : FText(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())))
    {
    }
    TBstr(const TBstr&) = delete;
    TBstr& operator=(const TBstr&) = delete;
    TBstr(TBstr&& other) noexcept : FText(std::exchange(other.FText, nullptr)) {}
    // This swaps rather than frees: the string held before goes to other and is freed when other
    // is destroyed.
    TBstr& operator=(TBstr&& other) noexcept
    {
        std::swap(FText, other.FText);
        return *this;
    }
    ~TBstr() { SysFreeString(FText); }

    BSTR Get() const noexcept { return FText; }
    // Frees the held string and returns the address for an out parameter.
    BSTR* Put() noexcept
    {
        SysFreeString(std::exchange(FText, nullptr));
        return &FText;
    }
    // A null BSTR reads as empty text, and the length comes from SysStringLen rather than from a
    // terminating null.
    std::wstring Text() const { return FText ? std::wstring(FText, SysStringLen(FText)) : std::wstring(); }

private:
    BSTR FText = nullptr;
};
