#include "WindowTestSupport.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/win32/ComPtr.h"

namespace {

CLSID PngEncoder()
{
    UINT count = 0, bytes = 0;
    Gdiplus::GetImageEncodersSize(&count, &bytes);
    std::vector<std::uint8_t> buffer(bytes);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, bytes, encoders);
    for (UINT i = 0; i < count; ++i)
        if (std::wstring(encoders[i].MimeType) == L"image/png")
            return encoders[i].Clsid;
    throw std::runtime_error("no PNG encoder");
}

// The tests run in a per-monitor DPI aware process, as the launcher does
// through its manifest.
struct TDpiAwareProcess {
    TDpiAwareProcess()
    {
        using TSetContext = BOOL(WINAPI*)(HANDLE);
        if (auto set = reinterpret_cast<TSetContext>(reinterpret_cast<void*>(
                GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext"))))
            set(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4))); // per monitor v2
    }
} DpiAwareProcess;

} // namespace

std::vector<std::uint8_t> MakePng(int width, int height, const std::function<std::uint32_t(int x, int y)>& argb)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    std::vector<std::uint8_t> png;
    {
        Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppARGB);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bitmap.SetPixel(x, y, Gdiplus::Color(argb(x, y)));
        TComPtr<IStream> stream;
        CreateStreamOnHGlobal(nullptr, TRUE, stream.Put());
        const CLSID encoder = PngEncoder();
        if (bitmap.Save(stream.Get(), &encoder, nullptr) == Gdiplus::Ok) {
            STATSTG stat{};
            stream->Stat(&stat, STATFLAG_NONAME);
            png.resize(static_cast<std::size_t>(stat.cbSize.QuadPart));
            LARGE_INTEGER start{};
            stream->Seek(start, STREAM_SEEK_SET, nullptr);
            ULONG read = 0;
            stream->Read(png.data(), static_cast<ULONG>(png.size()), &read);
            png.resize(read);
        }
    }
    Gdiplus::GdiplusShutdown(token);
    return png;
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

void PumpFor(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    PumpUntil([&] { return std::chrono::steady_clock::now() >= end; }, duration + std::chrono::seconds(1));
}

int ExpectedDpi()
{
    const char* value = std::getenv("ZV_TEST_DPI");
    return value && *value ? std::atoi(value) : 96;
}

std::string ButtonName(TMouseButton button)
{
    switch (button) {
    case TMouseButton::Left: return "L";
    case TMouseButton::Right: return "R";
    case TMouseButton::Middle: return "M";
    }
    return "?";
}

void TRecordingEvents::OnShow()
{
    Log.push_back("show");
    if (ShowHandler)
        ShowHandler();
}

void TRecordingEvents::OnSysCommand(std::uint32_t wParam, std::uint32_t lParam)
{
    Log.push_back("syscommand " + std::to_string(wParam) + "," + std::to_string(lParam));
}

void TRecordingEvents::OnTrayIcon(std::uint32_t mouseMessage) { Log.push_back("tray " + std::to_string(mouseMessage)); }

void TRecordingEvents::OnTimer(std::uintptr_t id) { Log.push_back("timer " + std::to_string(id)); }

void TRecordingEvents::OnMouseDown(TMouseButton button, TPoint client)
{
    Log.push_back("mousedown " + ButtonName(button) + " " + std::to_string(client.X) + "," + std::to_string(client.Y));
}

int TRecordingEvents::OnHitTest(TPoint screen, int defaultResult)
{
    Log.push_back("hittest " + std::to_string(screen.X) + "," + std::to_string(screen.Y) + " default " +
                  std::to_string(defaultResult));
    return HitTestAnswer >= 0 ? HitTestAnswer : defaultResult;
}

void TRecordingEvents::OnGetMinMaxInfo(TMinMaxInfo& info)
{
    if (SetMaxInfo)
        info = MaxInfo;
}

void TRecordingEvents::OnPostedMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam)
{
    Log.push_back("posted " + std::to_string(message) + " " + std::to_string(wParam) + "," + std::to_string(lParam));
}

bool TRecordingEvents::Saw(const std::string& line) const
{
    return std::find(Log.begin(), Log.end(), line) != Log.end();
}
