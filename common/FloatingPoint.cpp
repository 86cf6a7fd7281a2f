/*
 * Loads the fixed x87 and SSE settings into the calling thread and, once they are set, replays
 * them on each thread that calls ApplyDefaultFloatingPoint; a process-wide atomic flag carries
 * that choice between threads.
 */
#include "common/FloatingPoint.h"

#include <atomic>

namespace {

std::atomic<bool> GameSettingIsDefault{false};

#if defined(__x86_64__) || defined(__i386__)
void LoadGameSetting()
{
    const std::uint16_t word = GameX87ControlWord;
    __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(word));
    std::uint32_t mxcsr = 0;
    __asm__ __volatile__("stmxcsr %0" : "=m"(mxcsr));
    // Masks on, pending flags cleared, rounding to nearest (bits 13-14 zero).
    mxcsr = (mxcsr | MxcsrAllExceptionsMasked) & ~(0x3Fu | 0x6000u);
    __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsr));
}
#else
void LoadGameSetting()
{}
#endif

} // namespace

void SetGameFloatingPoint()
{
    LoadGameSetting();
    // Stored after the calling thread is set, so a thread that reads true loads the same
    // constants.
    GameSettingIsDefault.store(true, std::memory_order_release);
}

void ApplyDefaultFloatingPoint()
{
    if (GameSettingIsDefault.load(std::memory_order_acquire))
        LoadGameSetting();
}

TFloatingPointControl ReadFloatingPointControl()
{
    TFloatingPointControl control;
#if defined(__x86_64__) || defined(__i386__)
    // On other processors both fields stay zero.
    __asm__ __volatile__("fnstcw %0" : "=m"(control.X87));
    __asm__ __volatile__("stmxcsr %0" : "=m"(control.Mxcsr));
#endif
    return control;
}
