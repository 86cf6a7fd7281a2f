/*
 * Gives the Win32 window tests their shared tools. GDI+ turns a pixel function or a screen capture
 * into PNG bytes or a PNG file, and screen pixels are read through a top-down 32-bit DIB section.
 * The thread's message queue is pumped until a condition holds or a deadline passes. TTestProcess
 * starts a program, finds its top-level windows by process id and terminates it when destroyed.
 * TRecordingEvents turns each window callback into one log line that tests search with Saw. A
 * namespace-scope object makes the process per-monitor DPI aware during static initialization,
 * before any test runs.
 */
#include "WindowTestSupport.h"

#include <shellapi.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

#include "common/TextUtf8.h"
#include "fakes/WindowWordNames.h"
#include "platform/win32/ComPtr.h"
#include "platform/win32/browser/WebBrowserEngine.h"

namespace {

// Finds the CLSID of GDI+'s PNG encoder. It first asks for the size of the codec table, then fills
// a byte buffer of that size with the ImageCodecInfo records and the strings they point into. GDI+
// must already be started, and the call throws when no encoder has the image/png MIME type.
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
        // SetProcessDpiAwarenessContext is looked up at run time, so the process still starts
        // where user32 lacks it; the process then keeps its default awareness.
        if (auto set = reinterpret_cast<TSetContext>(reinterpret_cast<void*>(
                GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext"))))
            set(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4))); // per monitor v2
    }
} DpiAwareProcess;

} // namespace

// GDI+ is started and shut down around each call. The bitmap and the stream live in an inner scope
// so they are destroyed before GdiplusShutdown. An empty vector comes back when saving fails.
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
        // The TRUE argument makes the stream free its own HGLOBAL when it is released.
        TComPtr<IStream> stream;
        CreateStreamOnHGlobal(nullptr, TRUE, stream.Put());
        const CLSID encoder = PngEncoder();
        if (bitmap.Save(stream.Get(), &encoder, nullptr) == Gdiplus::Ok) {
            STATSTG stat{};
            // After Save the stream position sits at the end, so the size comes from Stat and the
            // position is moved back to 0 before reading. A short read shrinks the vector to what
            // actually arrived.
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
    // What is waiting is served before the first look at the condition.
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done())
            return true;
        // The deadline is checked only after done(), so a condition met exactly at the limit still
        // returns true.
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // Waits up to 10 ms or until any input arrives, so a condition that no message changes is
        // still checked about every 10 ms.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void PumpFor(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    // The outer limit is one second longer than duration, so the pump ends through the lambda's
    // own time check. For example, a 200 ms pump stops after about 200 ms, not at the 1.2 s limit.
    PumpUntil([&] { return std::chrono::steady_clock::now() >= end; }, duration + std::chrono::seconds(1));
}

// An empty or inverted area, e.g. left 10 and right 10, returns false before GDI+ is started.
bool SaveScreenPng(const RECT& area, const std::wstring& path)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return false;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return false;
    bool saved = false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // CAPTUREBLT also copies layered windows from the screen. The old bitmap is selected back
    // before GDI+ wraps the bitmap.
    const bool copied = BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY | CAPTUREBLT);
    SelectObject(memory, old);
    if (copied) {
        Gdiplus::Bitmap picture(bitmap, nullptr);
        const CLSID encoder = PngEncoder();
        saved = picture.Save(path.c_str(), &encoder, nullptr) == Gdiplus::Ok;
    }
    // These run on every path once GDI+ has started, whether or not the copy worked.
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    Gdiplus::GdiplusShutdown(token);
    return saved;
}

// Here handle wrappers release the DC, the bitmap and the memory DC on each early return.
std::vector<std::uint32_t> ScreenPixels(const RECT& area)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    TWindowDc screen(nullptr);
    void* bits = nullptr;
    TBitmapHandle bitmap(CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    TMemoryDc memory(CreateCompatibleDC(screen.Get()));
    if (!bitmap || !bits || !memory)
        return {};
    {
        TSelectObject selected(memory.Get(), bitmap.Get());
        if (!BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), area.left, area.top, SRCCOPY | CAPTUREBLT))
            return {};
    }
    // At 32 bits per pixel each row is exactly width*4 bytes with no padding, so the DIB is one
    // flat array. A 3x2 area gives 6 values, with row 0 first.
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> result(pixels, pixels + static_cast<std::size_t>(width) * height);
    for (std::uint32_t& p : result)
        p &= 0xFFFFFF;
    return result;
}

// Prefixes Wine's Z: drive and turns slashes into backslashes, e.g. /tmp/a.png becomes
// Z:\tmp\a.png.
std::wstring WinePath(const std::string& unixPath)
{
    std::wstring path = L"Z:" + FromUtf8(unixPath);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

RECT RectOf(HWND window)
{
    // If GetWindowRect fails, e.g. for a destroyed window, the zeroed rect is returned.
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// Probes with NIM_MODIFY on icon id 0, which succeeds only while the shell holds that icon for
// owner. The tip it writes is the one the launcher sets, so the probe leaves the tip unchanged.
bool HasTrayIcon(HWND owner)
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = owner;
    data.uFlags = NIF_TIP;
    wcscpy(data.szTip, L"单击左键或右键");
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

// The program path is quoted so spaces in it do not split the command line. CreateProcessW may
// write into the buffer, hence the non-const string. On failure FProcess stays empty and Started
// returns false.
TTestProcess::TTestProcess(const std::wstring& program, const std::wstring& arguments)
{
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        FProcess.Reset(info.hProcess);
        // The thread handle is wrapped only so it closes at once; the process is tracked by its
        // handle and its id.
        const TKernelHandle thread(info.hThread);
        FId = info.dwProcessId;
    }
}

// Ends the program whatever its state and waits up to 10 s for it to be gone, so a later test does
// not find its windows.
TTestProcess::~TTestProcess()
{
    if (FProcess) {
        TerminateProcess(FProcess.Get(), 0);
        WaitForSingleObject(FProcess.Get(), 10000);
    }
}

// Walks every top-level window of the class and returns the first one owned by process FId.
HWND TTestProcess::Window(const wchar_t* className) const
{
    for (HWND w = FindWindowExW(nullptr, nullptr, className, nullptr); w;
         w = FindWindowExW(nullptr, w, className, nullptr)) {
        DWORD id = 0;
        GetWindowThreadProcessId(w, &id);
        if (id == FId)
            return w;
    }
    return nullptr;
}

// Checks up to seconds*10 times with 100 ms sleeps, then once more at the end; 90 seconds gives
// 901 checks. Sleep pumps no messages, so the condition cannot depend on this thread's windows
// being served.
bool TTestProcess::WaitFor(const std::function<bool()>& condition, int seconds) const
{
    for (int i = 0; i < seconds * 10; ++i) {
        if (condition())
            return true;
        Sleep(100);
    }
    return condition();
}

int ExpectedDpi()
{
    const char* value = std::getenv("ZV_TEST_DPI");
    // A value atoi cannot read yields 0, not 96.
    return value && *value ? std::atoi(value) : 96;
}

std::string ButtonName(TMouseButton button)
{
    switch (button) {
    case TMouseButton::Left:
        return "L";
    case TMouseButton::Right:
        return "R";
    case TMouseButton::Middle:
        return "M";
    }
    // Reached only for enum values outside the three named ones.
    return "?";
}

void TRecordingEvents::OnShow()
{
    // The line is logged before ShowHandler runs, so entries the handler causes come after "show".
    Log.push_back("show");
    if (ShowHandler)
        ShowHandler();
}

void TRecordingEvents::OnSysCommand(TSysCommand command)
{
    Log.push_back("syscommand " + SysCommandName(command));
}

void TRecordingEvents::OnTrayIcon(TMouseButton button)
{
    Log.push_back("tray " + ButtonName(button));
}

void TRecordingEvents::OnTimer(std::uintptr_t id)
{
    Log.push_back("timer " + std::to_string(id));
}

void TRecordingEvents::OnMouseDown(TMouseButton button, TPoint client)
{
    Log.push_back("mousedown " + ButtonName(button) + " " + std::to_string(client.X) + "," + std::to_string(client.Y));
}

TResizeEdge TRecordingEvents::OnHitTest(TPoint screen)
{
    Log.push_back("hittest " + std::to_string(screen.X) + "," + std::to_string(screen.Y));
    // A test sets HitTestAnswer beforehand to steer the window's hit test.
    return HitTestAnswer;
}

void TRecordingEvents::OnGetMinMaxInfo(TMinMaxInfo& info)
{
    // Overwrites info only when a test set SetMaxInfo, and logs nothing.
    if (SetMaxInfo)
        info = MaxInfo;
}

void TRecordingEvents::OnPostedRequest(TWindowRequest request)
{
    Log.push_back("posted " + RequestName(request));
}

bool TRecordingEvents::Saw(const std::string& line) const
{
    // Needs an exact whole-line match; a line logged twice still counts once.
    return std::find(Log.begin(), Log.end(), line) != Log.end();
}

// EnumChildWindows visits all descendants, not just direct children, and the search stops at the
// first visible Button whose text matches. The 16-character buffers cut longer class names or
// texts short, and those then do not match.
HWND VisibleRetryButton(HWND window)
{
    HWND found = nullptr;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            wchar_t className[16] = {};
            wchar_t text[16] = {};
            GetClassNameW(child, className, 16);
            GetWindowTextW(child, text, 16);
            if (lstrcmpiW(className, L"Button") != 0 || lstrcmpW(text, L"重试") != 0 || !IsWindowVisible(child))
                return TRUE;
            *reinterpret_cast<HWND*>(data) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Asks COM for the in-process class factory of HtmlDocumentClass; getting one means the engine is
// there. CoUninitialize runs only when this call's CoInitializeEx succeeded, including S_FALSE
// when COM was already on, which keeps the count balanced. The factory is released in the inner
// scope before that.
bool PageEngineOn()
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool on = false;
    {
        TComPtr<IClassFactory> factory;
        on = SUCCEEDED(CoGetClassObject(HtmlDocumentClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                        factory.PutVoid())) &&
             factory;
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    return on;
}
