// Receives the control's DWebBrowserEvents2 and raises TBrowserEvents.
#pragma once

#include "platform/win32/browser/ControlHeaders.h"

#include <functional>
#include <memory>
#include <string>

#include "browser/IBrowser.h"
#include "browser/NewWindowRequest.h"
#include "platform/win32/browser/ComObject.h"

// What the host itself hears of the main frame (the page, not its frames).
struct TTopLevelHooks {
    // A main-frame load failed; true when the host shows a face of its own
    // (the control's error page is then cancelled). A navigation that the
    // browser's own decision refused never reaches it.
    std::function<bool(const std::wstring& url)> LoadFailed;
    std::function<void(const std::wstring& url)> DocumentComplete;
};

class TBrowserEventSink final : public TComObject, public IDispatch {
public:
    // events: the browser's handlers, read at each event. A new-window request
    // is always refused by the control and never changes the page on screen:
    // newWindows decides it (the same BeforeNavigate2 decision first; only a
    // web address the user's click or key asked for leaves). Without
    // newWindows, nothing leaves. readInputs reads the text inputs of the
    // document on screen for the navigation decisions (without it the page
    // shows none); the decisions are answered when the handler returns.
    TBrowserEventSink(TBrowserEvents& events, std::shared_ptr<TNewWindowGate> newWindows,
                      TNavigationDecision::TReadInputs readInputs = nullptr);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return AddReference(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseReference(); }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                     UINT*) override;

    // Events whose pDisp is the object browser (compared by identity) are the
    // main frame's; the hooks hear of those after the handlers (unless a
    // handler let the browser go).
    void WatchTopLevel(IUnknown* browser, TTopLevelHooks hooks);

    // From now on events reach nobody (the browser is going away).
    void Detach() noexcept;

private:
    TBrowserEvents* FEvents;
    std::shared_ptr<TNewWindowGate> FNewWindows;
    TNavigationDecision::TReadInputs FReadInputs;
    IUnknown* FTopLevel = nullptr; // identity only, never called
    TTopLevelHooks FHooks;
    // The main-frame address the decision last refused, until a main-frame
    // navigation goes ahead.
    std::wstring FRefused;

    bool IsTopLevel(const VARIANT* frame) const;

    void Raise(DISPID id, DISPPARAMS& params);
};
