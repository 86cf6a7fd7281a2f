// OLE on the creating thread for the owner's life: the single-threaded COM
// apartment plus what hosted controls use (in-place activation, the clipboard
// behind Ctrl+C / Ctrl+V in pages, drag and drop). Nests with other COM or OLE
// initialisation of the same thread.
#pragma once

#include "platform/win32/browser/ControlHeaders.h"

class TOleSession {
public:
    TOleSession() : FInitialized(SUCCEEDED(OleInitialize(nullptr))) {}
    TOleSession(const TOleSession&) = delete;
    TOleSession& operator=(const TOleSession&) = delete;
    ~TOleSession()
    {
        if (FInitialized)
            OleUninitialize();
    }

private:
    bool FInitialized;
};
