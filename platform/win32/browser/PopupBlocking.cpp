#include "platform/win32/browser/PopupBlocking.h"

#include <urlmon.h>

namespace {

using TSetFeature = HRESULT(WINAPI*)(INTERNETFEATURELIST, DWORD, BOOL);
using TIsFeature = HRESULT(WINAPI*)(INTERNETFEATURELIST, DWORD);

// A function of the library, looked up by name: the program does not import
// the library for one setting; the control loads it anyway.
template <class TFunction>
TFunction Function(HMODULE library, const char* name)
{
    return library ? reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
}

} // namespace

TLibraryHandle TurnOnPopupBlocking()
{
    TLibraryHandle library(LoadLibraryW(L"urlmon.dll"));
    const auto set = Function<TSetFeature>(library.Get(), "CoInternetSetFeatureEnabled");
    if (!set || FAILED(set(FEATURE_WEBOC_POPUPMANAGEMENT, SET_FEATURE_ON_PROCESS, TRUE)))
        return {};
    return library;
}

bool PopupBlockingOn()
{
    const TLibraryHandle library(LoadLibraryW(L"urlmon.dll"));
    const auto is = Function<TIsFeature>(library.Get(), "CoInternetIsFeatureEnabled");
    return is && is(FEATURE_WEBOC_POPUPMANAGEMENT, GET_FEATURE_FROM_PROCESS) == S_OK;
}
