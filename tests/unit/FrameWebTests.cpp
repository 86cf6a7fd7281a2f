// The game web frame: server label, page title, floating-point environment.
#include "unit/WindowsFixture.h"

#include <cfenv>
#include <cmath>
#include <thread>

#include "common/FloatingPoint.h"

namespace {

class TFrameWebTest : public TWindowsFixture {
protected:
    void SetUp() override
    {
        StartProgram();
        EnterGame();
    }
};

TEST_F(TFrameWebTest, ServerLabelFromTheTopDocumentAddress)
{
    const std::wstring domain = GameDomain;
    const struct {
        std::wstring Address;
        std::wstring Before;
        std::wstring After;
    } cases[] = {
        {L"http://s12.vk." + domain + L"/entergame_pc.php?x=1", L"", L"S12"},
        {L"http://s12.vk." + domain + L"/", L"OLD", L"S12"},
        {L"http://ab-9.vk." + domain + L"/game.php", L"", L"AB-9"},
        {L"http://s\u00e9x.vk." + domain + L"/game.php", L"", L"S\u00e9X"},
        {L"about:blank", L"S12", L"S12"},
        {L"http://vk." + domain + L"/", L"S12", L"S12"},
        {L"http://other.test/page", L"S12", L"S12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Address));
        GServerName = c.Before;
        // A sub-frame completing reads the top document's address all the same.
        GameBrowser().CompleteDocument(c.Address);
        EXPECT_EQ(GServerName, c.After);
    }
}

TEST_F(TFrameWebTest, FloatingPointExceptionsAreMaskedAfterTheFrameExists)
{
    // The setting is the one a frame's creation left on this (the GUI) thread.
    const TFloatingPointControl control = ReadFloatingPointControl();
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_EQ(control.X87 & 0x1F3Fu, GameX87ControlWord); // bit 6 is reserved
    EXPECT_EQ(control.Mxcsr & MxcsrAllExceptionsMasked, MxcsrAllExceptionsMasked);
    EXPECT_EQ(control.Mxcsr & 0x6000u, 0u); // round to nearest
#endif
    volatile double zero = 0.0;
    volatile double one = 1.0;
    const double quotient = one / zero;
    EXPECT_TRUE(std::isinf(quotient));
    EXPECT_TRUE(std::isnan(zero / zero));

    // Still so after the game window and its frame are gone, and for threads of
    // ours that start afterwards.
    ReleaseAllForms();
    EXPECT_EQ(ReadFloatingPointControl().X87, control.X87);
    TFloatingPointControl inThread;
    std::thread([&inThread] {
        ApplyDefaultFloatingPoint();
        inThread = ReadFloatingPointControl();
    }).join();
    EXPECT_EQ(inThread.X87, control.X87);
    EXPECT_EQ(inThread.Mxcsr & MxcsrAllExceptionsMasked, MxcsrAllExceptionsMasked);
}

TEST_F(TFrameWebTest, EveryNewFrameSetsTheEnvironmentAgain)
{
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GLIBC__)
    // Something unmasked division by zero again (as a run-time library might).
    feenableexcept(FE_DIVBYZERO);
    ASSERT_EQ(ReadFloatingPointControl().Mxcsr & 0x200u, 0u);
    FormMain->lblBackservicelistClick();
    Fake.Dispatcher.RunPending();
    EnterGame();
    const TFloatingPointControl control = ReadFloatingPointControl();
    EXPECT_EQ(control.X87 & 0x1F3Fu, GameX87ControlWord); // bit 6 is reserved
    EXPECT_EQ(control.Mxcsr & MxcsrAllExceptionsMasked, MxcsrAllExceptionsMasked);
#endif
}

} // namespace
