// The calling thread in a single-threaded COM apartment while the owner
// lives. With TApartmentUse::Ole it also has what hosted controls use
// (in-place activation, the clipboard behind Ctrl+C / Ctrl+V in pages, drag
// and drop). Nests with other COM or OLE initialisation of the same thread:
// each owner undoes only its own.
#pragma once

#include <windows.h>
#include <ole2.h>

enum class TApartmentUse { Com, Ole };

class TComApartment {
public:
    explicit TComApartment(TApartmentUse use = TApartmentUse::Com) noexcept
        : FUse(use),
          FEntered(SUCCEEDED(use == TApartmentUse::Ole ? ::OleInitialize(nullptr)
                                                       : ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
    {}
    TComApartment(const TComApartment&) = delete;
    TComApartment& operator=(const TComApartment&) = delete;
    ~TComApartment()
    {
        if (!FEntered)
            return;
        if (FUse == TApartmentUse::Ole)
            ::OleUninitialize();
        else
            ::CoUninitialize();
    }
    // False when the thread is in a multi-threaded apartment already.
    bool Entered() const noexcept { return FEntered; }

private:
    TApartmentUse FUse;
    bool FEntered;
};
