// Calling a page-script function with two integers.
#include "platform/win32/browser/ControlHeaders.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/browser/ComObject.h"
#include "platform/win32/browser/ScriptCall.h"

namespace {

// The id handed back for the one known name; Invoke refuses every other id.
constexpr DISPID KnownFunction = 42;

// A script object with one function, recording how it is called.
class TRecordingScript final : public TComObject, public IDispatch {
public:
    // The result Invoke gives after recording, so one object can stand for a call that succeeds,
    // raises a script error or fails.
    explicit TRecordingScript(HRESULT invokeResult) : FInvokeResult(invokeResult) {}

    // Every name looked up, in order; each test case expects exactly one lookup.
    std::vector<std::wstring> LookedUp;
    int Calls = 0;
    LCID CallLocale = 0;
    WORD CallFlags = 0;
    bool NullInterface = false;
    UINT ArgumentCount = 0;
    UINT NamedCount = 0;
    VARTYPE FirstType = VT_EMPTY, SecondType = VT_EMPTY;
    LONG First = 0, Second = 0; // as the script function receives them

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        // Only IUnknown and IDispatch are answered, and each success adds a reference, as COM
        // requires of QueryInterface.
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return AddReference(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseReference(); }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override
    {
        // Rejects a non-null interface id, more than one name, or any locale but 2048. The code
        // under test must pass exactly these to get past the lookup.
        if (iid != IID_NULL || count != 1 || locale != 2048)
            return E_INVALIDARG;
        LookedUp.emplace_back(names[0]);
        // Only "jjssyyllDown" resolves. Any other name gets DISPID_UNKNOWN and DISP_E_UNKNOWNNAME,
        // the path of a function the page does not define.
        if (LookedUp.back() != L"jjssyyllDown") {
            ids[0] = DISPID_UNKNOWN;
            return DISP_E_UNKNOWNNAME;
        }
        ids[0] = KnownFunction;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT*) override
    {
        ++Calls;
        // Calls is counted before this check, so a call with a wrong id still counts.
        if (id != KnownFunction)
            return DISP_E_MEMBERNOTFOUND;
        NullInterface = iid == IID_NULL;
        CallLocale = locale;
        CallFlags = flags;
        ArgumentCount = params->cArgs;
        NamedCount = params->cNamedArgs;
        // Arguments are read only when exactly two arrive. Otherwise the types stay VT_EMPTY and
        // the later checks fail.
        if (params->cArgs == 2) {
            // Last argument first.
            FirstType = params->rgvarg[1].vt;
            First = params->rgvarg[1].lVal;
            SecondType = params->rgvarg[0].vt;
            Second = params->rgvarg[0].lVal;
        }
        // The returned string is filled only when the caller passes a result slot; the expected
        // outcome does not depend on it.
        if (result) {
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocString(L"ignored");
        }
        // The description is filled only in the script-error case, as a raising script would fill
        // it.
        if (FInvokeResult == DISP_E_EXCEPTION && exception)
            exception->bstrDescription = SysAllocString(L"script error");
        return FInvokeResult;
    }

private:
    HRESULT FInvokeResult;
};

TEST(BrowserScriptCall, ArgumentsStandLastFirst)
{
    // x is 300 and y is 150, so rgvarg[1] must hold x and rgvarg[0] must hold y.
    TScriptArguments arguments(300, 150);
    DISPPARAMS* params = arguments.Params();
    ASSERT_EQ(params->cArgs, 2u);
    EXPECT_EQ(params->cNamedArgs, 0u);
    EXPECT_EQ(params->rgdispidNamedArgs, nullptr);
    EXPECT_EQ(params->rgvarg[0].vt, VT_I4);
    EXPECT_EQ(params->rgvarg[0].lVal, 150); // y
    EXPECT_EQ(params->rgvarg[1].vt, VT_I4);
    EXPECT_EQ(params->rgvarg[1].lVal, 300); // x
}

TEST(BrowserScriptCall, CallsByNameAndReportsEveryFailureAsFalse)
{
    struct TCase {
        const char* Name;
        const wchar_t* Function;
        HRESULT InvokeResult;
        bool Result;
        int Calls;
    };
    // "jjssyyllMove" fails at the lookup, so Invoke never runs and Calls stays 0. The two failing
    // invokes reach the function once and still return false.
    const TCase cases[] = {
        {"defined function", L"jjssyyllDown", S_OK, true, 1},
        {"function the page does not define", L"jjssyyllMove", S_OK, false, 0},
        {"script raises an error", L"jjssyyllDown", DISP_E_EXCEPTION, false, 1},
        {"call fails", L"jjssyyllDown", E_FAIL, false, 1},
    };
    for (const TCase& c : cases) {
        TComPtr<TRecordingScript> script = MakeComObject<TRecordingScript>(c.InvokeResult);
        // 65535 must reach the function unchanged as a 32-bit VT_I4.
        EXPECT_EQ(InvokeScriptFunction(script.Get(), c.Function, 300, 65535), c.Result) << c.Name;
        ASSERT_EQ(script->LookedUp.size(), 1u) << c.Name;
        EXPECT_EQ(script->LookedUp[0], c.Function) << c.Name;
        EXPECT_EQ(script->Calls, c.Calls) << c.Name;
        // Call details are checked only in the cases where Invoke ran.
        if (c.Calls == 1) {
            EXPECT_TRUE(script->NullInterface) << c.Name;
            EXPECT_EQ(script->CallLocale, 2048u) << c.Name;
            EXPECT_EQ(script->CallFlags, DISPATCH_METHOD) << c.Name;
            EXPECT_EQ(script->ArgumentCount, 2u) << c.Name;
            EXPECT_EQ(script->NamedCount, 0u) << c.Name;
            EXPECT_EQ(script->FirstType, VT_I4) << c.Name;
            EXPECT_EQ(script->First, 300) << c.Name;
            EXPECT_EQ(script->SecondType, VT_I4) << c.Name;
            EXPECT_EQ(script->Second, 65535) << c.Name;
        }
    }
    // A null script object returns false.
    EXPECT_FALSE(InvokeScriptFunction(nullptr, L"jjssyyllDown", 1, 2)) << "no script object";
}

} // namespace
