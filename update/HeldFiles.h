// A file another process holds open for a moment (a virus scanner reading a
// fresh program, a program that is ending) cannot be renamed, removed or
// opened for ourselves; such a change is tried again for a while, and the
// player is told when the file never frees.
#pragma once

#include <chrono>
#include <functional>

#include "platform/IFileSystem.h"
#include "platform/Ports.h"

inline constexpr auto HeldFilePause = std::chrono::milliseconds(250);
inline constexpr int HeldFileAttempts = 120; // 30 s in all

// 程序文件被其他程序占用，更新未完成，请稍后重试!
// (the program file is held by another program; the update did not finish, please try again later)
inline constexpr const wchar_t* FileHeldText =
    L"\u7a0b\u5e8f\u6587\u4ef6\u88ab\u5176\u4ed6\u7a0b\u5e8f\u5360\u7528\uff0c\u66f4\u65b0\u672a\u5b8c\u6210\uff0c"
    L"\u8bf7\u7a0d\u540e\u91cd\u8bd5!";

// Runs change until it is no longer refused as held, pausing between tries,
// at most HeldFileAttempts times; returns its last result.
TFileChange RetryWhileHeld(const TPorts& ports, const std::function<TFileChange()>& change);
