// A started program over fakes: the background window created as the main
// window and the loop's first show played, as the entry does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/uPublicConfig.h"
#include "fakes/FakePorts.h"
#include "ui/Forms.h"
#include "ui/UiContext.h"
#include "ui/uFormBack.h"
#include "ui/uFormLogin.h"
#include "ui/uFormMain.h"

// The announcement worker as the background window sees it.
struct TWorkerProbe {
    int Created = 0;
    int Terminates = 0;
};

class TFakePopupWorker final : public IPopupWorker {
public:
    explicit TFakePopupWorker(TWorkerProbe& probe) : FProbe(probe) { ++FProbe.Created; }
    void Terminate() override { ++FProbe.Terminates; }

private:
    TWorkerProbe& FProbe;
};

class TWindowsFixture : public ::testing::Test {
protected:
    TFakePorts Fake;
    TUiContext Context;
    TWorkerProbe Worker;
    std::vector<std::wstring> UpdateCalls;           // the login window's caption at each update step
    std::vector<std::wstring> NavigatedBeforeUpdate; // what the login browser was sent to by then
    bool UpdateGoesOn = true;

    TWindowsFixture()
    {
        Context.Ports = Fake.Ports();
        Context.NewPopupWorker = [this] { return std::make_unique<TFakePopupWorker>(Worker); };
        Context.UpdateStep = [this](IWindow& login) {
            UpdateCalls.push_back(login.Caption());
            if (!Fake.Browsers.Live.empty())
                NavigatedBeforeUpdate = Fake.Browsers.Live.back()->Navigations;
            return UpdateGoesOn;
        };
        GGameUrl.clear();
        GUserName.clear();
        GServerName.clear();
    }

    ~TWindowsFixture() override
    {
        ReleaseAllForms();
        GGameUrl.clear();
        GUserName.clear();
        GServerName.clear();
    }

    // The entry: the background window as main window, then the loop's first show.
    void StartProgram(std::vector<std::wstring> arguments = {})
    {
        Fake.CommandLine.Args = std::move(arguments);
        FormBack = std::make_unique<TFormBack>(Context);
        Fake.Application.Run(&FormBack->Window());
    }

    TFakeWindow& BackWindow() { return AsFake(FormBack->Window()); }
    TFakeWindow& LoginWindow() { return AsFake(FormLogin->Window()); }
    TFakeWindow& GameWindow() { return AsFake(FormMain->Window()); }
    TFakeBrowser& LoginBrowser() { return dynamic_cast<TFakeBrowser&>(FormLogin->Browser()); }
    TFakeBrowser& GameBrowser() { return dynamic_cast<TFakeBrowser&>(FormMain->NewFrame()->Browser()); }

    // An address the login page navigates to when the player picks server s12.
    static std::wstring EnterGameUrl(const std::wstring& server = L"s12")
    {
        return L"http://" + server + L".vk." + GameDomain + L"/entergame_pc.php?sid=12&key=abc";
    }

    // Plays the road into the game from a started program.
    void EnterGame(const std::wstring& url = EnterGameUrl())
    {
        ASSERT_TRUE(LoginBrowser().StartNavigation(url));
        ASSERT_NE(FormMain, nullptr);
    }
};
