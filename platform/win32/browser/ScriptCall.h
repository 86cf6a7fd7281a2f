// Calling a global function of a page's script with two integers.
#pragma once

#include "platform/win32/browser/ControlHeaders.h"

#include <cstdint>
#include <string>

// The argument list of a two-integer call, in the order the dispatch
// convention wants: rgvarg[0] is the last argument (y), rgvarg[1] the first (x).
class TScriptArguments {
public:
    TScriptArguments(std::int32_t x, std::int32_t y) noexcept;
    TScriptArguments(const TScriptArguments&) = delete;
    TScriptArguments& operator=(const TScriptArguments&) = delete;

    DISPPARAMS* Params() noexcept { return &FParams; }

private:
    VARIANT FArgs[2];
    DISPPARAMS FParams{};
};

// Looks name up on the script object and invokes it as a method with (x, y).
// False when the object is missing, the name is unknown, or the call fails or
// raises a script exception.
bool InvokeScriptFunction(IDispatch* script, const std::wstring& name, std::int32_t x, std::int32_t y) noexcept;
