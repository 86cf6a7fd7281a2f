// What the login and game views show in place of a page that is not there:
// the words of the loading sign, and the failure page with its "重试".
#pragma once

#include <string>

enum class TPageFailure {
    LoadFailed, // the page could not be loaded (no connection, refused, timed out)
    EngineDied, // the page's engine process ended three times within a minute
};

// Shown while a page loads, until it first paints.
inline constexpr const wchar_t* LoadingText = L"正在载入…";
// Shown while a page whose engine process ended is loaded again.
inline constexpr const wchar_t* RecoveringText = L"页面意外中断，正在重新载入…";

// The failure page's words: a heading, two lines of text and the button.
struct TFailureWords {
    const wchar_t* Heading;
    const wchar_t* Lines[2];
};
TFailureWords FailureWords(TPageFailure failure);
inline constexpr const wchar_t* RetryText = L"重试";

// The failure page for a main-frame load of failedUrl: a whole HTML document
// (UTF-8 meta, no script) in the launcher's colours, whose "重试" loads
// failedUrl again (when it is a web address) through an ordinary link.
std::wstring FailurePageHtml(const std::wstring& failedUrl, TPageFailure failure);
