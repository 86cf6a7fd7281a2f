// The progress window of a download on Windows: a caption, a text line, a
// progress bar, the bytes so far and a cancel button.
#pragma once

#include <memory>

#include "platform/IDialogs.h"

std::unique_ptr<IProgressWindow> ShowWin32ProgressWindow(const TProgressParams& params);
