// The product title, the shared strings of the current game and the table of
// web addresses. The shared strings are used on the GUI thread only.
#pragma once

#include <string>
#include <string_view>

#include "BuildConfig.h"
#include "platform/BackendFacts.h"

inline constexpr const wchar_t* ProductTitle = L"ZenqoVarkon";

// Shared strings of the current game.
extern std::wstring GGameUrl;      // game page chosen on the login page
extern std::wstring GUserName;     // account name captured from the login page
extern std::wstring GServerName;   // current server label, upper case
extern std::wstring GPayUrlFormat; // per-server payment address with two %s

// Every byte at or above 0x80 of the UTF-8 form written as %xx (lower-case hex).
std::wstring PercentEncodeNonAscii(std::wstring_view text);
// A value for a query: every byte of the UTF-8 form other than the letters,
// digits and - . _ ~ written as %XX (upper-case hex), so that "&", "#", '"',
// a space or Chinese text reach the server as they were typed.
std::wstring PercentEncodeQueryValue(std::wstring_view text);

// Site addresses. Hosts come from the build settings (BuildConfig.h).
inline const std::wstring GameDomain = BuildConfig::GameDomain;
inline const std::wstring GameHomeUrl = L"http://vk." + GameDomain + L"/";
inline const std::wstring LoginPageUrl = L"http://vk." + GameDomain + L"/game_tg/index.php?refer=rerov_tg_zhuanti";
// The enter-game host and path (with the "?" that starts its query); an
// address counts only with these as its own host and path (SiteAddress.h).
inline const std::wstring EnterGameMarker = L"vk." + GameDomain + L"/entergame_pc.php?";
inline const std::wstring PayDefaultUrl =
    std::wstring(L"http://") + BuildConfig::PayHost + L"/index.php?step=3&game_id=148";
inline const std::wstring PayServerUrlFormat =
    std::wstring(L"http://") + BuildConfig::PayHost + L"/select.php?gamename=vk&gameserver=%s&username=%s";
inline const std::wstring ForumUrl = std::wstring(L"http://") + BuildConfig::ForumHost + L"/index.php?gid=1705";
inline const std::wstring ServiceUrl = std::wstring(L"http://") + BuildConfig::PortalHost + L"/service.html";
inline const std::wstring DownloadFolderUrl =
    std::wstring(L"http://") + BuildConfig::DownloadHost + L"/Zenqo/vk/rerov_tg1234640/";
inline const std::wstring VersionIniUrl = DownloadFolderUrl + L"app.ini";
// The update program of this build's platform, side by side in the download
// folder: "ZenqoVarkon极速登录器.exe" for Windows, "ZenqoVarkon极速登录器-linux" for Linux.
inline constinit const wchar_t* const& UpdateFileSuffix = BackendFacts.UpdateFileSuffix;
inline const std::wstring UpdateExeUrl =
    DownloadFolderUrl +
    PercentEncodeNonAscii(std::wstring(ProductTitle) + L"\u6781\u901f\u767b\u5f55\u5668" + UpdateFileSuffix);
inline const std::wstring AnnouncementFeedUrl = BuildConfig::AnnouncementFeedUrl;
inline constexpr bool AnnouncementsEnabled = BuildConfig::AnnouncementsEnabled;

// The server label of a game address: the text between "http://" and
// ".vk.<GameDomain>/" (see the rules in the implementation).
std::wstring ExtractServerName(std::wstring_view url);

// GPayUrlFormat with GServerName and GUserName put in, each percent-encoded
// as a query value; empty while either is empty.
std::wstring BuildPayUrl();
