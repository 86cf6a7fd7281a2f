// Readable names of the window port's words, for test logs and messages.
#pragma once

#include <string>

#include "platform/IWindowEvents.h"

// Maps each system command to its name for log lines such as "Popup.DefaultSysCommand(Close)"; "?"
// comes back only for a value outside the listed cases.
inline std::string SysCommandName(TSysCommand command)
{
    switch (command) {
    case TSysCommand::Minimize:
        return "Minimize";
    case TSysCommand::Maximize:
        return "Maximize";
    case TSysCommand::Restore:
        return "Restore";
    case TSysCommand::Close:
        return "Close";
    case TSysCommand::Move:
        return "Move";
    case TSysCommand::MoveByMouse:
        return "MoveByMouse";
    case TSysCommand::ToTray:
        return "ToTray";
    case TSysCommand::Other:
        return "Other";
    }
    return "?";
}

// Same for posted requests: ReloadGame is the only named case, and any other value gives "?".
inline std::string RequestName(TWindowRequest request)
{
    switch (request) {
    case TWindowRequest::ReloadGame:
        return "ReloadGame";
    }
    return "?";
}
