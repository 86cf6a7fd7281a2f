/*
 * Implements the container interfaces one hosted WebBrowser control talks to, all on a single
 * reference-counted object. QueryInterface hands out the client site, in-place site, frame,
 * document host handler and command target, each from its own base. The in-place calls describe
 * the host window's client area and give its root ancestor as the frame window. The document host
 * calls turn the stored settings into host flags, a suppressed context menu, swallowed Ctrl
 * shortcuts and silenced script-error dialogs. After Detach, GetWindow fails and the window
 * context reports an empty rectangle and no frame window.
 */
#include "platform/win32/browser/ControlHeaders.h"
#include "platform/win32/browser/BrowserSite.h"

#include "platform/win32/browser/HostOptions.h"

namespace {

// The command group of the document host's own commands (CGID_DocHostCommandHandler,
// which the import libraries do not define).
constexpr GUID DocHostCommandGroup = {0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};

} // namespace

TBrowserSite::TBrowserSite(HWND host, const TBrowserSettings& settings) : FHost(host), FSettings(settings)
{}

HRESULT STDMETHODCALLTYPE TBrowserSite::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // IUnknown and IOleClientSite share one pointer, so identity checks through IUnknown are
    // stable. IOleWindow maps to the in-place site and IOleInPlaceUIWindow to the frame, since
    // each derives from the other.
    if (iid == IID_IUnknown || iid == IID_IOleClientSite)
        *object = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
        *object = static_cast<IOleInPlaceSite*>(this);
    else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame)
        *object = static_cast<IOleInPlaceFrame*>(this);
    else if (iid == IID_IDocHostUIHandler)
        *object = static_cast<IDocHostUIHandler*>(this);
    else if (iid == IID_IOleCommandTarget)
        *object = static_cast<IOleCommandTarget*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The reference is taken only on success and belongs to the caller.
    AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TBrowserSite::GetMoniker(DWORD, DWORD, IMoniker** moniker)
{
    if (moniker)
        *moniker = nullptr;
    // The out pointer is nulled even on failure, so callers never see stale data.
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TBrowserSite::GetContainer(IOleContainer** container)
{
    if (container)
        *container = nullptr;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE TBrowserSite::GetWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = FHost;
    // After Detach the window is written as null and E_FAIL is returned.
    return FHost ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE TBrowserSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                                         LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO frameInfo)
{
    if (!frame || !document || !position || !clip || !frameInfo)
        return E_POINTER;
    *frame = static_cast<IOleInPlaceFrame*>(this);
    // The frame out parameter carries a reference, taken here. No separate document window is
    // offered.
    AddRef();
    *document = nullptr;
    RECT client{};
    // Without a host window, both rectangles stay empty.
    if (FHost)
        GetClientRect(FHost, &client);
    *position = client;
    *clip = client;
    frameInfo->fMDIApp = FALSE;
    // The top-level window containing the host serves as the frame window.
    frameInfo->hwndFrame = FHost ? GetAncestor(FHost, GA_ROOT) : nullptr;
    frameInfo->haccel = nullptr;
    frameInfo->cAccelEntries = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TBrowserSite::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*)
{
    // S_OK: the host has "shown" its menu, so the control shows none.
    return FSettings.DisableAllPopupMenus ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE TBrowserSite::GetHostInfo(DOCHOSTUIINFO* info)
{
    if (!info)
        return E_POINTER;
    // The flags come from HostUiFlags, computed from the settings copied at construction.
    info->dwFlags = HostUiFlags(FSettings);
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    info->pchHostCss = nullptr;
    info->pchHostNS = nullptr;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TBrowserSite::TranslateAcceleratorW(LPMSG message, const GUID*, DWORD)
{
    // GetKeyState gives Control's state as of this message, and a negative value means the key is
    // down.
    if (message && IsBlockedCtrlShortcut(FSettings.DisableCtrlShortcuts, message->message, message->wParam,
                                         GetKeyState(VK_CONTROL) < 0))
        return S_OK; // swallowed
    // S_FALSE lets the control handle the key normally.
    return S_FALSE;
}

HRESULT STDMETHODCALLTYPE TBrowserSite::GetOptionKeyPath(LPOLESTR* key, DWORD)
{
    if (key)
        *key = nullptr;
    // A null key path with S_FALSE leaves the control on its default options.
    return S_FALSE;
}

HRESULT STDMETHODCALLTYPE TBrowserSite::GetDropTarget(IDropTarget*, IDropTarget** target)
{
    if (target)
        *target = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TBrowserSite::GetExternal(IDispatch** external)
{
    if (external)
        *external = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TBrowserSite::TranslateUrl(DWORD, LPWSTR, LPWSTR* translated)
{
    if (translated)
        *translated = nullptr;
    // S_FALSE with no translation leaves the address unchanged.
    return S_FALSE;
}

HRESULT STDMETHODCALLTYPE TBrowserSite::FilterDataObject(IDataObject*, IDataObject** replacement)
{
    if (replacement)
        *replacement = nullptr;
    return S_FALSE;
}

HRESULT STDMETHODCALLTYPE TBrowserSite::QueryStatus(const GUID*, ULONG, OLECMD[], OLECMDTEXT*)
{
    // No command is reported as supported, yet Exec still acts on the script-error command when
    // asked directly.
    return OLECMDERR_E_NOTSUPPORTED;
}

HRESULT STDMETHODCALLTYPE TBrowserSite::Exec(const GUID* group, DWORD command, DWORD, VARIANT*, VARIANT* out)
{
    // Both the command group and the command id must match; the same id in another group is not
    // handled.
    bool scriptError = group && IsEqualGUID(*group, DocHostCommandGroup) && command == OLECMDID_SHOWSCRIPTERROR;
    if (scriptError && FSettings.Silent) {
        // No dialog; the page's scripts keep running.
        if (out) {
            // VariantClear frees whatever out held before it becomes a VT_BOOL.
            VariantClear(out);
            out->vt = VT_BOOL;
            out->boolVal = VARIANT_TRUE;
        }
        return S_OK;
    }
    // Without Silent, the unsupported answer leaves the script error to the control's own
    // handling.
    return OLECMDERR_E_NOTSUPPORTED;
}
