/*
 * Calls a named global function of a page's script with two integers through IDispatch. The name
 * is resolved to a dispatch id, and the two values are packed in reverse order into DISPPARAMS.
 * The call's result and any exception record are released once it returns.
 */
#include "platform/win32/browser/ControlHeaders.h"
#include "platform/win32/browser/ScriptCall.h"

#include "platform/win32/ComValues.h"

namespace {

// The locale the page-script lookups and calls use (LOCALE_SYSTEM_DEFAULT).
constexpr LCID ScriptLocale = 2048;

// Frees what Invoke may have put into its exception record.
class TExceptionInfo {
public:
    TExceptionInfo() noexcept = default;
    TExceptionInfo(const TExceptionInfo&) = delete;
    TExceptionInfo& operator=(const TExceptionInfo&) = delete;
    ~TExceptionInfo()
    {
        SysFreeString(FInfo.bstrSource);
        SysFreeString(FInfo.bstrDescription);
        SysFreeString(FInfo.bstrHelpFile);
    }
    EXCEPINFO* Get() noexcept { return &FInfo; }

private:
    EXCEPINFO FInfo{};
};

} // namespace

TScriptArguments::TScriptArguments(std::int32_t x, std::int32_t y) noexcept
{
    // Both slots are VT_I4 and hold no resources, so nothing needs clearing afterwards. For x=3
    // and y=7, rgvarg[0] holds 7 and rgvarg[1] holds 3.
    VariantInit(&FArgs[0]);
    VariantInit(&FArgs[1]);
    FArgs[0].vt = VT_I4;
    FArgs[0].lVal = y;
    FArgs[1].vt = VT_I4;
    FArgs[1].lVal = x;
    FParams.rgvarg = FArgs;
    FParams.cArgs = 2;
    FParams.rgdispidNamedArgs = nullptr;
    FParams.cNamedArgs = 0;
}

bool InvokeScriptFunction(IDispatch* script, const std::wstring& name, std::int32_t x, std::int32_t y) noexcept
{
    if (!script)
        return false;
    try {
        const TBstr member = MakeBstr(name);
        LPOLESTR names[] = {member.Get()};
        DISPID id = DISPID_UNKNOWN;
        if (FAILED(script->GetIDsOfNames(IID_NULL, names, 1, ScriptLocale, &id)))
            return false;
        TScriptArguments arguments(x, y);
        TVariant result;
        TExceptionInfo exception;
        HRESULT hr = script->Invoke(id, IID_NULL, ScriptLocale, DISPATCH_METHOD, arguments.Params(), result.Put(),
                                    exception.Get(), nullptr);
        return SUCCEEDED(hr);
    } catch (...) {
        return false;
    }
}
