#include "common/EventNet.h"

#include <exception>

#include "common/TextUtf8.h"
#include "platform/IDialogs.h"

void TEventNet::ReportCurrent() const noexcept
{
    try {
        try {
            throw;
        } catch (const std::exception& error) {
            FDialogs->ShowError(FromUtf8(error.what()));
        } catch (...) {
            FDialogs->ShowError(L"发生了未知错误。");
        }
    } catch (...) {
        // The report itself failed (no memory for the text, no display for
        // the box): the handler has ended all the same, and the program runs on.
    }
}
