#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/EventNet.h"
#include "common/TextUtf8.h"
#include "fakes/FakeServices.h"

namespace {

TEST(EventNet, WhatAHandlerThrowsIsShownInTheErrorBoxAndGoesNoFurther)
{
    struct TCase {
        const char* Name;
        std::function<void()> Handler;
        std::vector<std::wstring> Shown;
    };
    const TCase cases[] = {
        {"no error", [] {}, {}},
        {"standard error, UTF-8 text",
         [] { throw std::runtime_error("无法写入文件 settings.ini"); },
         {L"无法写入文件 settings.ini"}},
        {"out of memory", [] { throw std::bad_alloc(); }, {FromUtf8(std::bad_alloc().what())}},
        {"not a standard exception", [] { throw 42; }, {L"发生了未知错误。"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeDialogs dialogs;
        EXPECT_NO_THROW(TEventNet(dialogs).Run(c.Handler));
        EXPECT_EQ(dialogs.Errors, c.Shown);
    }
}

TEST(EventNet, AnAnsweringHandlerGivesTheFallbackAfterAnError)
{
    TFakeDialogs dialogs;
    const TEventNet net(dialogs);
    EXPECT_EQ(net.Answer([] { return 17; }, 1), 17);
    EXPECT_EQ(net.Answer([]() -> int { throw std::runtime_error("hit test"); }, 1), 1);
    EXPECT_EQ(dialogs.Errors, (std::vector<std::wstring>{L"hit test"}));
}

TEST(EventNet, AReportThatFailsItselfEndsQuietly)
{
    class TFailingDialogs final : public IDialogs {
    public:
        int Tries = 0;
        TMsgResult ShowMessageBox(const TMessageBoxParams&) override { return TMsgResult::Ok; }
        void ShowMessage(const std::wstring&) override {}
        void ShowError(const std::wstring&) override
        {
            ++Tries;
            throw std::runtime_error("no display");
        }
    } dialogs;
    EXPECT_NO_THROW(TEventNet(dialogs).Run([] { throw std::logic_error("handler"); }));
    EXPECT_EQ(dialogs.Tries, 1);
}

TEST(EventNet, AWrappedHandlerRunsThroughTheNetAndAnEmptyOneStaysEmpty)
{
    TFakeDialogs dialogs;
    const TEventNet net(dialogs);
    EXPECT_FALSE(net.Wrap({}));
    int runs = 0;
    const std::function<void()> wrapped = net.Wrap([&runs] {
        ++runs;
        throw std::runtime_error("cancel failed");
    });
    ASSERT_TRUE(wrapped);
    EXPECT_NO_THROW(wrapped());
    EXPECT_NO_THROW(wrapped());
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(dialogs.Errors, (std::vector<std::wstring>{L"cancel failed", L"cancel failed"}));
}

} // namespace
