// The progress window of a download on GTK: a caption, a text line, a bar,
// the bytes so far and a cancel button.
#pragma once

#include <memory>

#include "platform/IDialogs.h"

std::unique_ptr<IProgressWindow> ShowGtkProgressWindow(const TProgressParams& params);
