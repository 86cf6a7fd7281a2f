// Recording fakes of the application, dialogs, shell, dispatcher, clock,
// resources and command line.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/IApplication.h"
#include "platform/IClock.h"
#include "platform/ICommandLine.h"
#include "platform/IDialogs.h"
#include "platform/IResources.h"
#include "platform/IShell.h"
#include "platform/IUiDispatcher.h"

// Posted steps wait in a queue until the test pumps it, as the message loop would.
class TFakeUiDispatcher final : public IUiDispatcher {
public:
    std::deque<std::function<void()>> Queue;
    int SynchronizeCalls = 0;

    void Synchronize(const std::function<void()>& step) override
    {
        ++SynchronizeCalls;
        step();
    }
    void Post(std::function<void()> step) override { Queue.push_back(std::move(step)); }
    void RunWhilePumping(const std::function<void()>& work) override { work(); }
    bool IsGuiThread() const override { return true; }

    // Runs queued steps (also those they queue) until none is left; throws when
    // the queue does not run dry, so that a test ends in bounded time.
    void RunPending(int limit = 10000)
    {
        for (int i = 0; !Queue.empty(); ++i) {
            if (i >= limit)
                throw std::runtime_error("posted steps keep queuing themselves");
            auto step = std::move(Queue.front());
            Queue.pop_front();
            step();
        }
    }
};

class TFakeApplication final : public IApplication {
public:
    std::wstring TitleValue;
    TStartShow StartShowValue = TStartShow::Normal;
    IWindow* MainWindow = nullptr;
    bool TerminatedValue = false;

    void SetTitle(const std::wstring& title) override { TitleValue = title; }
    std::wstring Title() const override { return TitleValue; }
    TStartShow StartShow() const override { return StartShowValue; }
    // Shows the main window the framework's way and returns: the test then plays
    // the messages that the loop would deliver.
    void Run(IWindow* mainWindow) override
    {
        MainWindow = mainWindow;
        if (mainWindow != nullptr)
            mainWindow->Show();
    }
    void Terminate() override { TerminatedValue = true; }
    bool Terminated() const override { return TerminatedValue; }
};

class TFakeDialogs final : public IDialogs {
public:
    std::vector<TMessageBoxParams> Boxes;
    std::vector<TMsgResult> Answers; // consumed in order; Ok when empty
    std::vector<std::wstring> Messages;
    std::vector<std::wstring> Errors;

    TMsgResult ShowMessageBox(const TMessageBoxParams& params) override
    {
        Boxes.push_back(params);
        if (Answers.empty())
            return TMsgResult::Ok;
        const TMsgResult answer = Answers.front();
        Answers.erase(Answers.begin());
        return answer;
    }
    void ShowMessage(const std::wstring& text) override { Messages.push_back(text); }
    void ShowError(const std::wstring& text) override { Errors.push_back(text); }
};

class TFakeShell final : public IShell {
public:
    std::vector<std::wstring> Opened;  // addresses taken
    std::vector<std::wstring> Refused; // addresses offered but refused
    std::function<bool(const std::wstring&)> Accepts = [](const std::wstring&) { return true; };
    bool OpenUrl(const std::wstring& url) override
    {
        const bool taken = Accepts(url);
        (taken ? Opened : Refused).push_back(url);
        return taken;
    }
};

class TFakeClock final : public IClock {
public:
    TTimeOfDay Utc;
    TTimeOfDay Local;
    std::vector<std::chrono::milliseconds> Sleeps;
    TTimeOfDay UtcNow() const override { return Utc; }
    TTimeOfDay LocalNow() const override { return Local; }
    void Sleep(std::chrono::milliseconds duration) override { Sleeps.push_back(duration); }
};

// Every picture name of the program, and its twin drawn at twice the density,
// maps to a few bytes unless a test changes it.
class TFakeResources final : public IResources {
public:
    std::map<std::string, std::vector<std::uint8_t>> Pictures;

    TFakeResources()
    {
        for (const char* name :
             {"LoginBackImage", "LoginCloseImage", "LoginMinImage", "TitleBackImage", "TitleInfosImage",
              "TitleIconImage", "LinkServiceImage", "LinkPayImage", "LinkHomePageImage", "LinkBbsImage",
              "LinkSettingImage", "MinUpImage", "MinDownImage", "MaxUpImage", "MaxDownImage", "CloseUpImage",
              "CloseDownImage", "PopupBackImage", "AppIconImage"}) {
            const std::string text = name;
            Pictures[name] = std::vector<std::uint8_t>(text.begin(), text.end());
            if (text != "AppIconImage") {
                const std::string twin = text + "2x";
                Pictures[twin] = std::vector<std::uint8_t>(twin.begin(), twin.end());
            }
        }
    }
    std::span<const std::uint8_t> Find(const std::string& name) const override
    {
        const auto it = Pictures.find(name);
        if (it == Pictures.end())
            return {};
        return it->second;
    }
};

class TFakeCommandLine final : public ICommandLine {
public:
    std::wstring Path = L"C:\\Users\\player\\Downloads\\ZenqoVarkon.exe";
    std::vector<std::wstring> Args;
    // As on Windows: the name the program was started under until it is told.
    std::wstring ExecutablePath() const override { return Path; }
    void ExecutableRenamed(const std::wstring& path) override { Path = path; }
    std::vector<std::wstring> Arguments() const override { return Args; }
};
