// A request to end the program (SIGTERM at log-out, SIGINT) is taken between
// events: in the main loop it ends the loop in order; outside it the process
// ends, but not in the middle of the step that was running. Each case runs in
// a process of its own, where its application is the only one.
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "GtkTestSupport.h"
#include "platform/gtk/GtkApplication.h"

// Each case's process of its own is this binary started again for it.
class GtkApplicationEnd : public testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no display (the xvfb-run'd entry runs this)";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(GtkApplicationEnd, ASignalToEndLeavesTheMainLoopInOrder)
{
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        EXPECT_EXIT(
            {
                gtk_init_check(nullptr, nullptr);
                TGtkApplication application;
                static int pending;
                pending = signalNumber;
                g_idle_add_once([](gpointer) { std::raise(pending); }, nullptr);
                application.Run(nullptr);
                std::exit(application.Terminated() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << signalNumber;
    }
}

TEST_F(GtkApplicationEnd, OutsideTheMainLoopTheProcessEndsAtTheNextEventNotMidStep)
{
    EXPECT_EXIT(
        {
            gtk_init_check(nullptr, nullptr);
            TGtkApplication application;
            std::raise(SIGTERM);
            std::fputs("the step went on\n", stderr);
            g_timeout_add_once(
                5000, [](gpointer) { std::exit(3); }, nullptr);
            for (;;)
                g_main_context_iteration(nullptr, TRUE);
        },
        testing::KilledBySignal(SIGTERM), "the step went on");
}

TEST_F(GtkApplicationEnd, AWindowWaitingForThePlayerDoesNotHoldTheEndUp)
{
    EXPECT_EXIT(
        {
            gtk_init_check(nullptr, nullptr);
            TGtkApplication application;
            g_idle_add_once(
                [](gpointer) {
                    std::raise(SIGTERM);
                    // A message box's own loop, which the player never answers.
                    GMainLoop* waiting = g_main_loop_new(nullptr, FALSE);
                    g_main_loop_run(waiting);
                },
                nullptr);
            g_timeout_add_once(
                30000, [](gpointer) { std::exit(3); }, nullptr);
            application.Run(nullptr);
            std::exit(4);
        },
        testing::KilledBySignal(SIGTERM), "");
}
