// Recording fakes of the ports the update check uses; every observable step
// goes into one log, in order.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Paths.h"
#include "common/uPublicConfig.h"
#include "platform/IApplication.h"
#include "platform/IClock.h"
#include "platform/ICommandLine.h"
#include "platform/IDialogs.h"
#include "platform/IProcesses.h"
#include "platform/IUiDispatcher.h"

// The one log every recording fake below appends to, in call order; each fake holds a reference to
// it, so it has to outlive them. Pumping is true only while the work given to
// TRecordingDispatcher::RunWhilePumping runs, so a test can tell whether a logged step happened
// inside that window.
struct TUpdateEvents {
    std::vector<std::wstring> Log;
    bool Pumping = false; // inside IUiDispatcher::RunWhilePumping
};

class TRecordingDispatcher final : public IUiDispatcher {
public:
    explicit TRecordingDispatcher(TUpdateEvents& events) : FEvents(events) {}
    // Synchronize and Post both run the step at once on the calling thread, so nothing is ever
    // queued and the log order is exactly the call order.
    void Synchronize(const std::function<void()>& step) override { step(); }
    void Post(std::function<void()> step) override { step(); }
    void RunWhilePumping(const std::function<void()>& work) override
    {
        FEvents.Pumping = true;
        work();
        FEvents.Pumping = false;
    }
    // The caller is always treated as the GUI thread, so code that checks the thread takes its
    // same-thread path.
    bool IsGuiThread() const override { return true; }

private:
    TUpdateEvents& FEvents;
};

class TRecordingProcesses final : public IProcesses {
public:
    explicit TRecordingProcesses(TUpdateEvents& events) : FEvents(events) {}
    // Every request passed to Start, in order, whether or not StartResult lets it succeed.
    std::vector<TStartRequest> Started;
    std::optional<std::vector<TProcessEntry>> Running; // the snapshot; none: it cannot be taken
    std::uint32_t StartResult = 42;                    // 0: the program cannot be started
    // Processes of the snapshot that end once they have been waited on for
    // this long (fake time); the others end at once.
    std::map<std::uint32_t, std::chrono::milliseconds> EndsAfter;
    std::chrono::milliseconds Waited{0}; // fake time spent waiting
    // The current process is always id 1, so a test can list an entry with that id in Running to
    // stand for the program itself.
    std::uint32_t CurrentProcessId() const override { return 1; }
    std::optional<std::vector<TProcessEntry>> Snapshot() const override { return Running; }
    // Worked case with EndsAfter[7] = 250 ms and a 100 ms timeout: the first call leaves 150 and
    // Waited 100 and returns false; the second leaves 50 and Waited 200; the third ends it, adds
    // the last 50 (Waited 250), logs "ended 7" and returns true. An id missing from EndsAfter ends
    // at once and adds no time; a remainder equal to the timeout also ends, since the test is
    // strictly greater.
    bool WaitForExit(std::uint32_t id, std::chrono::milliseconds timeout) override
    {
        const auto it = EndsAfter.find(id);
        if (it != EndsAfter.end() && it->second > timeout) {
            it->second -= timeout;
            Waited += timeout;
            return false;
        }
        if (it != EndsAfter.end()) {
            Waited += it->second;
            EndsAfter.erase(it);
        }
        // Removing the id keeps a later Snapshot from listing the ended process; with no snapshot
        // the end is still logged.
        if (Running)
            std::erase_if(*Running, [id](const TProcessEntry& p) { return p.Id == id; });
        FEvents.Log.push_back(L"ended " + std::to_wstring(id));
        return true;
    }
    // Terminate always reports failure and logs nothing.
    bool Terminate(std::uint32_t, std::uint32_t) override { return false; }
    // Only the program's file name is logged, so log lines do not depend on the directory; the
    // request is recorded and StartResult returned even when it is 0.
    std::uint32_t Start(const TStartRequest& request) override
    {
        FEvents.Log.push_back(L"start " + ExtractFileName(request.Program));
        Started.push_back(request);
        return StartResult;
    }
    // Script encoding yields no bytes and StartScript always returns 0, with nothing logged.
    std::vector<std::uint8_t> EncodeScript(const std::wstring&) const override { return {}; }
    std::uint32_t StartScript(const std::wstring&, unsigned) override { return 0; }

private:
    TUpdateEvents& FEvents;
};

class TRecordingDialogs final : public IDialogs {
public:
    explicit TRecordingDialogs(TUpdateEvents& events) : FEvents(events) {}
    // The player presses the progress window's cancel button when it shows
    // this many updates.
    int CancelAtUpdate = 0;
    // A message box returns Ok without a log line, unlike ShowMessage and ShowError.
    TMsgResult ShowMessageBox(const TMessageBoxParams&) override { return TMsgResult::Ok; }
    void ShowMessage(const std::wstring& text) override { FEvents.Log.push_back(L"message " + text); }
    void ShowError(const std::wstring& text) override { FEvents.Log.push_back(L"error " + text); }
    // The window logs "progress shown" when made and "progress closed" when destroyed, so the log
    // shows when the caller let go of its unique_ptr.
    std::unique_ptr<IProgressWindow> ShowProgress(const TProgressParams& params) override
    {
        class TWindow final : public IProgressWindow {
        public:
            TWindow(TRecordingDialogs& owner, const TProgressParams& params) : FOwner(owner), FParams(params)
            {
                FOwner.FEvents.Log.push_back(L"progress shown: " + params.Caption + L" | " + params.Text + L" | " +
                                             params.CancelText);
            }
            ~TWindow() override { FOwner.FEvents.Log.push_back(L"progress closed"); }
            void SetProgress(double fraction, const std::wstring& detail) override
            {
                // The percentage is truncated, not rounded: 0.999 logs "99%".
                FOwner.FEvents.Log.push_back(L"progress " + std::to_wstring(static_cast<int>(fraction * 100)) + L"% " +
                                             detail);
                // The count starts at 0 and is raised before the comparison, so CancelAtUpdate 0
                // never cancels; with 2 the second SetProgress calls the cancel callback before it
                // returns.
                if (++FUpdates == FOwner.CancelAtUpdate)
                    FParams.Cancel();
            }

        private:
            TRecordingDialogs& FOwner;
            TProgressParams FParams;
            int FUpdates = 0;
        };
        // The window keeps a reference to this dialogs object, which therefore has to outlive it.
        return std::make_unique<TWindow>(*this, params);
    }

private:
    TUpdateEvents& FEvents;
};

// Message boxes are recorded (nobody is there to press OK); the progress
// window is the real backend's.
class TRecordedBoxes final : public IDialogs {
public:
    explicit TRecordedBoxes(IDialogs& real) : FReal(real) {}
    // Text of every message box, message and error, in order; progress windows go to the wrapped
    // backend and are not listed.
    std::vector<std::wstring> Shown;
    TMsgResult ShowMessageBox(const TMessageBoxParams& params) override
    {
        Shown.push_back(params.Text);
        return TMsgResult::Ok;
    }
    void ShowMessage(const std::wstring& text) override { Shown.push_back(text); }
    void ShowError(const std::wstring& text) override { Shown.push_back(text); }
    std::unique_ptr<IProgressWindow> ShowProgress(const TProgressParams& params) override
    {
        return FReal.ShowProgress(params);
    }

private:
    IDialogs& FReal;
};

class TRecordingApplication final : public IApplication {
public:
    explicit TRecordingApplication(TUpdateEvents& events) : FEvents(events) {}
    void SetTitle(const std::wstring&) override {}
    // SetTitle is ignored, so Title always gives ProductTitle.
    std::wstring Title() const override { return ProductTitle; }
    TStartShow StartShow() const override { return TStartShow::Normal; }
    void Run(IWindow*) override {}
    // Terminate only logs; Terminated stays false whatever was called.
    void Terminate() override { FEvents.Log.push_back(L"terminate"); }
    bool Terminated() const override { return false; }

private:
    TUpdateEvents& FEvents;
};

class TRecordingClock final : public IClock {
public:
    explicit TRecordingClock(TUpdateEvents& events) : FEvents(events) {}
    TTimeOfDay UtcNow() const override { return {}; }
    TTimeOfDay LocalNow() const override { return {}; }
    // Sleep returns at once and logs the requested milliseconds, so a test runs without waiting
    // yet can check each delay.
    void Sleep(std::chrono::milliseconds d) override { FEvents.Log.push_back(L"sleep " + std::to_wstring(d.count())); }

private:
    TUpdateEvents& FEvents;
};

class TSettableCommandLine final : public ICommandLine {
public:
    std::wstring Path;
    std::vector<std::wstring> Args;
    std::optional<TFileVersion> Version = TFileVersion{0x00010002, 0x00000000}; // 1.2.0.0
    std::wstring ExecutablePath() const override { return Path; }
    // The new path is kept, so a later ExecutablePath returns the renamed file.
    void ExecutableRenamed(const std::wstring& path) override { Path = path; }
    std::vector<std::wstring> Arguments() const override { return Args; }
    std::optional<TFileVersion> ExecutableVersion() const override { return Version; }
};
