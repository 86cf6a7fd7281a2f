/*
 * Builds the failure page as one HTML string from words chosen by failure kind, a fixed style
 * sheet and a retry link. The failed address is the only outside text that enters the markup. It
 * goes in escaped, and only when it is a web address; the heading and lines are constant strings
 * inserted as they are.
 */
#include "browser/StatusPages.h"

#include "browser/WebAddress.h"

namespace {

// Replaces the five characters that carry meaning in HTML text and quoted attributes, so a"b
// becomes a&quot;b and cannot end the href attribute.
std::wstring EscapeHtml(const std::wstring& text)
{
    std::wstring out;
    // This is only a lower bound; each escaped character adds more.
    out.reserve(text.size());
    for (wchar_t c : text) {
        // clang-format off
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        case L'\'': out += L"&#39;"; break;
        default: out.push_back(c);
        }
        // clang-format on
    }
    return out;
}

// The page's whole style sheet, placed inline in its head.
constexpr const wchar_t* Style =
    L"html,body{margin:0;padding:0;width:100%;height:100%;overflow:hidden;}"
    L"body{font-family:\"WenQuanYi Micro Hei\",\"Microsoft YaHei\",\"微软雅黑\",sans-serif;font-size:13px;"
    L"color:#e8e2d0;background:#0d1424;"
    L"background:linear-gradient(160deg,#1a2744 0%,#0d1424 60%,#141022 100%);"
    L"display:flex;align-items:center;justify-content:center;-webkit-user-select:none;user-select:none;}"
    L".box{width:340px;max-width:90%;padding:22px 26px 24px 26px;text-align:center;"
    L"border:1px solid rgba(226,182,90,0.55);border-radius:5px;background:rgba(8,12,24,0.6);}"
    L".mark{width:46px;height:46px;margin:0 auto 12px auto;border:2px solid #e2b65a;border-radius:50%;"
    L"color:#f3d488;font-size:28px;line-height:44px;font-weight:bold;}"
    L"h1{margin:0 0 8px 0;font-size:17px;font-weight:normal;color:#f3d488;letter-spacing:2px;}"
    L"p{margin:0 0 18px 0;line-height:1.7;color:#aeb7cf;}"
    L"a.retry{display:inline-block;width:150px;height:34px;line-height:32px;border:1px solid #f3d488;"
    L"border-radius:3px;text-decoration:none;color:#fff3d6;font-size:15px;letter-spacing:8px;text-indent:8px;"
    L"background:#9e2420;background:linear-gradient(#c4463c,#7a1a16);}"
    L"a.retry:hover{background:linear-gradient(#d8574c,#8c1f1a);}"
    L"a.retry.off{opacity:0.5;}";

} // namespace

TFailureWords FailureWords(TPageFailure failure)
{
    if (failure == TPageFailure::EngineDied)
        return {L"页面多次意外中断", {L"页面在一分钟内多次意外中断，已停止自动重新载入。", L"请稍后点击“重试”。"}};
    return {L"页面载入失败", {L"暂时无法连接到游戏服务器。", L"请检查网络连接后点击“重试”。"}};
}

std::wstring FailurePageHtml(const std::wstring& failedUrl, TPageFailure failure)
{
    const TFailureWords words = FailureWords(failure);
    const std::wstring retry = RetryText;
    // A non-web address gets a link with no href and the off class, so the button shows dimmed and
    // goes nowhere.
    const std::wstring link = IsWebAddress(failedUrl) ? L"<a class=\"retry\" id=\"retry\" href=\"" +
                                                            EscapeHtml(failedUrl) + L"\">" + retry + L"</a>"
                                                      : L"<a class=\"retry off\" id=\"retry\">" + retry + L"</a>";
    // The heading appears twice, as title and h1; the two lines share one paragraph, joined by a
    // line break.
    return std::wstring(L"<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                        L"<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\"><title>") +
           words.Heading + L"</title><style>" + Style +
           L"</style></head><body><div class=\"box\"><div class=\"mark\">!</div><h1>" + words.Heading + L"</h1><p>" +
           words.Lines[0] + L"<br>" + words.Lines[1] + L"</p>" + link + L"</div></body></html>";
}
