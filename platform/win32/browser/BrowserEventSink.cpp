#include "platform/win32/browser/ControlHeaders.h"
#include "platform/win32/browser/BrowserEventSink.h"

#include "browser/NewWindowRequest.h"

namespace {

// Arguments arrive last-first: argument i of n stands at rgvarg[n - 1 - i].
VARIANT* Argument(DISPPARAMS& params, UINT index)
{
    if (!params.rgvarg || index >= params.cArgs)
        return nullptr;
    return &params.rgvarg[params.cArgs - 1 - index];
}

// The value behind a VT_BYREF | VT_VARIANT argument, or the argument itself.
const VARIANT* Value(const VARIANT* argument)
{
    while (argument && argument->vt == (VT_BYREF | VT_VARIANT))
        argument = argument->pvarVal;
    return argument;
}

std::wstring Text(const VARIANT* argument)
{
    const VARIANT* value = Value(argument);
    if (value && value->vt == VT_BSTR && value->bstrVal)
        return std::wstring(value->bstrVal, SysStringLen(value->bstrVal));
    if (value && value->vt == (VT_BYREF | VT_BSTR) && value->pbstrVal && *value->pbstrVal)
        return std::wstring(*value->pbstrVal, SysStringLen(*value->pbstrVal));
    return {};
}

int Integer(const VARIANT* argument)
{
    const VARIANT* value = Value(argument);
    if (!value)
        return 0;
    switch (value->vt) {
    case VT_I4:
        return value->lVal;
    case VT_BYREF | VT_I4:
        return value->plVal ? *value->plVal : 0;
    case VT_UI4:
        return static_cast<int>(value->ulVal);
    case VT_BYREF | VT_UI4:
        return value->pulVal ? static_cast<int>(*value->pulVal) : 0;
    default:
        return 0;
    }
}

// NewWindow3's dwFlags: the user's click or key started the request (NWMF_USERINITED).
constexpr int UserStartedWindow = 0x2;

// The in-out Cancel flag (VT_BYREF | VT_BOOL); nullptr when it is missing.
VARIANT_BOOL* CancelFlag(VARIANT* argument)
{
    if (argument && argument->vt == (VT_BYREF | VT_BOOL))
        return argument->pboolVal;
    return nullptr;
}

} // namespace

TBrowserEventSink::TBrowserEventSink(TBrowserEvents& events, std::shared_ptr<TNewWindowGate> newWindows,
                                     TNavigationDecision::TReadInputs readInputs)
    : FEvents(&events), FNewWindows(std::move(newWindows)), FReadInputs(std::move(readInputs))
{}

void TBrowserEventSink::WatchTopLevel(IUnknown* browser, TTopLevelHooks hooks)
{
    FTopLevel = nullptr;
    if (browser)
        if (TComPtr<IUnknown> identity = TComPtr<IUnknown>(browser).As<IUnknown>())
            FTopLevel = identity.Get();
    FHooks = std::move(hooks);
}

bool TBrowserEventSink::IsTopLevel(const VARIANT* frame) const
{
    const VARIANT* value = Value(frame);
    IDispatch* dispatch = nullptr;
    if (value && value->vt == VT_DISPATCH)
        dispatch = value->pdispVal;
    else if (value && value->vt == (VT_BYREF | VT_DISPATCH) && value->ppdispVal)
        dispatch = *value->ppdispVal;
    if (!dispatch || !FTopLevel)
        return false;
    TComPtr<IUnknown> identity = TComPtr<IDispatch>(dispatch).As<IUnknown>();
    return identity && identity.Get() == FTopLevel;
}

void TBrowserEventSink::Detach() noexcept
{
    FEvents = nullptr;
    FNewWindows.reset();
    FReadInputs = nullptr;
    FTopLevel = nullptr;
    FHooks = {};
    FRefused.clear();
}

HRESULT STDMETHODCALLTYPE TBrowserEventSink::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE TBrowserEventSink::GetTypeInfoCount(UINT* count)
{
    if (count)
        *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TBrowserEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TBrowserEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TBrowserEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                                                    EXCEPINFO*, UINT*)
{
    if (result)
        VariantInit(result);
    if (!params || !FEvents)
        return S_OK;
    // A handler may release the browser; keep this object alive until the end.
    TComPtr<TBrowserEventSink> self(this);
    try {
        Raise(id, *params);
    } catch (...) {
        // A failing handler must not unwind into the control.
    }
    return S_OK;
}

void TBrowserEventSink::Raise(DISPID id, DISPPARAMS& params)
{
    TBrowserEvents& events = *FEvents;
    switch (id) {
    case DISPID_BEFORENAVIGATE2: {
        // (pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel)
        VARIANT_BOOL* cancelFlag = CancelFlag(Argument(params, 6));
        const std::wstring url = Text(Argument(params, 1));
        const bool top = IsTopLevel(Argument(params, 0));
        bool cancel = cancelFlag && *cancelFlag != VARIANT_FALSE;
        if (events.BeforeNavigate2) {
            // The control cannot wait: the answer is the one given before
            // the handler returns, and the page is read only while it runs.
            const TNavigationAnswer fallback = cancel ? TNavigationAnswer::Cancel : TNavigationAnswer::Go;
            const auto navigation = std::make_shared<TNavigationDecision>(
                url, top ? TNavigationTarget::TopFrame : TNavigationTarget::InnerFrame, FReadInputs, nullptr, fallback);
            // A copy: the handler may replace the browser's handlers while it runs.
            const auto decide = events.BeforeNavigate2;
            decide(navigation);
            cancel = navigation->Close() == TNavigationAnswer::Cancel;
            if (cancelFlag)
                *cancelFlag = cancel ? VARIANT_TRUE : VARIANT_FALSE;
        }
        if (top && FEvents) // unless the handler let the browser go
            FRefused = cancel ? url : std::wstring();
        return;
    }
    case DISPID_NAVIGATECOMPLETE2: // (pDisp, URL)
        if (events.NavigateComplete2)
            events.NavigateComplete2(Text(Argument(params, 1)));
        return;
    case DISPID_DOCUMENTCOMPLETE: { // (pDisp, URL)
        const std::wstring url = Text(Argument(params, 1));
        const bool top = IsTopLevel(Argument(params, 0));
        if (events.DocumentComplete)
            events.DocumentComplete(url);
        if (top && FHooks.DocumentComplete) // cleared when the handler let the browser go
            FHooks.DocumentComplete(url);
        return;
    }
    case DISPID_NAVIGATEERROR: { // (pDisp, URL, TargetFrameName, StatusCode, Cancel)
        const std::wstring url = Text(Argument(params, 1));
        const bool top = IsTopLevel(Argument(params, 0));
        const int status = Integer(Argument(params, 3));
        if (events.NavigateError)
            events.NavigateError(url, status);
        // A server that answered with an HTTP error shows its own page (a
        // maintenance notice, say); only an address that could not be reached
        // gets our face. What our own decision refused did not fail, whatever
        // the control says.
        const bool serverAnswered = status >= 100 && status <= 599;
        if (top && !serverAnswered && FHooks.LoadFailed && url != FRefused && FHooks.LoadFailed(url))
            if (VARIANT_BOOL* cancelFlag = CancelFlag(Argument(params, 4)))
                *cancelFlag = VARIANT_TRUE;
        return;
    }
    case DISPID_TITLECHANGE: // (Text)
        if (events.TitleChange)
            events.TitleChange(Text(Argument(params, 0)));
        return;
    case DISPID_NEWWINDOW3: { // (ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl)
        // NewWindow2 (raised without the address) is left alone: whichever of
        // the two comes first, this refusal decides. No request opens a window
        // here; of the flags only the user's having started it counts.
        if (VARIANT_BOOL* cancelFlag = CancelFlag(Argument(params, 1)))
            *cancelFlag = VARIANT_TRUE;
        const TNewWindowRequest request{Text(Argument(params, 4)),
                                        (Integer(Argument(params, 2)) & UserStartedWindow) != 0};
        // A copy: the decision may detach this sink.
        const auto gate = FNewWindows ? FNewWindows : std::make_shared<TNewWindowGate>(nullptr);
        gate->Decide(events, request, FReadInputs);
        return;
    }
    default:
        return;
    }
}
