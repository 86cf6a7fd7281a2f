/*
 * Calls change up to HeldFileAttempts times while it reports Held, sleeping HeldFilePause between
 * tries.
 */
#include "update/HeldFiles.h"

#include "platform/IClock.h"

TFileChange RetryWhileHeld(const TPorts& ports, const std::function<TFileChange()>& change)
{
    TFileChange result = change();
    for (int attempt = 1; result == TFileChange::Held && attempt < HeldFileAttempts; ++attempt) {
        ports.Clock->Sleep(HeldFilePause);
        result = change();
    }
    return result;
}
