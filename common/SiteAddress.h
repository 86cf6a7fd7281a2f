// What an address a page hands to the launcher points at: its scheme, host
// and path, read the strict way, so that a page's request is judged by its
// target and never by where in the address some text happens to stand.
#pragma once

#include <optional>
#include <string_view>

// The parts of an http or https address. Views into the text given.
struct TWebAddressParts {
    bool Secure = false;    // https
    std::wstring_view Host; // as written (letter case kept), without the port
    std::wstring_view Port; // digits, or empty
    std::wstring_view Rest; // from the path on: "/", "?..." or "#...", or empty
};

// Splits an http:// or https:// address (scheme in any letter case).
// Nothing for every other address, and for the forms that parsers read in
// different ways, where the host we would judge is not surely the host that
// would be visited: no "//" right after the scheme; a user name ("@") before
// the host; a backslash before the query; a host with anything other than
// ASCII letters, digits, "-" and "_" in dot-separated, non-empty labels
// (percent escapes, IPv6 brackets, spaces, line breaks, "|", non-ASCII text);
// a port that is not 1 to 5 digits at most 65535.
std::optional<TWebAddressParts> SplitWebAddress(std::wstring_view url);

// A host of the platform: GameDomain itself or a host under it. Letter case
// does not matter (hosts have none; every parser lowers it).
bool IsPlatformHost(std::wstring_view host);

// An http or https address on a host of the platform: the only reload target
// the game window takes.
bool IsPlatformAddress(std::wstring_view url);

// The enter-game address: http or https; host "vk." + GameDomain or a host
// ending in ".vk." + GameDomain; path "/entergame_pc.php" followed by "?".
// Host and path with exact letter case.
bool IsEnterGameAddress(std::wstring_view url);
