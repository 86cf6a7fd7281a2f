// What the version check and the update hand-over note in the diagnostics
// log: the addresses asked (without their queries), the answers, the
// versions compared, the download, the decision on the downloaded program
// and why, and the hand-over.
#pragma once

#include <chrono>
#include <string>

#include "platform/IFileSystem.h"
#include "platform/IHttpClient.h"
#include "platform/Ports.h"

struct TCheckedUpdate;
struct TUpdateSettings;

using TUpdateLogClock = std::chrono::steady_clock;

void NoteVersionDocument(const TPorts& ports, const TUpdateSettings& settings, const THttpResult& document);
void NoteVersionsCompared(const TPorts& ports, const std::wstring& running, const std::wstring& offered);
void NoteDownload(const TPorts& ports, const std::wstring& url, const THttpResult& download, bool cancelled,
                  TUpdateLogClock::time_point started);
// Only a detached signature that could not be fetched is noted.
void NoteDetachedSignature(const TPorts& ports, const std::wstring& url, const THttpResult& fetched);
void NoteUpdateVerdict(const TPorts& ports, const TCheckedUpdate& checked, const std::wstring& advertised,
                       const std::wstring& running);
// Only an accepted program that could not take its name is noted.
void NoteUpdateNamed(const TPorts& ports, TFileChange named);
void NoteUpdateStarted(const TPorts& ports, const std::wstring& program, bool started);
void NoteUpdateError(const TPorts& ports, const char* what);
// The new program's side: whether it took the previous program's name.
void NoteHandOverDone(const TPorts& ports, const std::wstring& target, TFileChange moved);
