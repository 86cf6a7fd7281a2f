/*
 * Decodes a chunked HTTP body bit by bit as bytes arrive. Feed copies chunk data straight into the
 * caller's vector and passes every other byte to TakeLine, which builds one line at a time.
 * EndOfLine then moves the part from SizeLine to Data to DataEnd and back to SizeLine, until a
 * zero size leads to Trailer. FState, FPart, FLine and FLeft carry over between Feed calls, so a
 * line or chunk may be split anywhere across calls. For example "5\r\nhello\r\n0\r\n\r\n" yields
 * "hello" and Whole.
 */
#include "platform/gtk/ChunkedBody.h"

#include <algorithm>

namespace {

// A longer size line or trailer makes the body Malformed instead of growing FLine without bound.
constexpr std::size_t MaxLine = 4096;          // a size line with its extensions, or one trailer
constexpr std::uint64_t MaxChunk = 1ull << 40; // far above any answer this client takes

// Gives the value of one hex digit in either case, or -1 for any other character, which ends the
// digits of a size line.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

TChunkedBody::TState TChunkedBody::Feed(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& body)
{
    std::size_t at = 0;
    // Once the state is Whole or Malformed the loop stops, so the rest of the bytes is ignored.
    while (at < bytes.size() && FState == TState::Partial) {
        if (FPart == TPart::Data) {
            // Copies as much of the current chunk as this call holds; the smaller of the two fits
            // a size_t, so the cast cannot narrow it.
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(FLeft, bytes.size() - at));
            body.insert(body.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + take));
            at += take;
            FLeft -= take;
            if (FLeft == 0)
                FPart = TPart::DataEnd;
            continue;
        }
        if (TakeLine(bytes[at++]))
            EndOfLine();
    }
    return FState;
}

// True when byte ended a line (LF; a CR before it is dropped).
bool TChunkedBody::TakeLine(std::uint8_t byte)
{
    if (byte == '\n') {
        if (!FLine.empty() && FLine.back() == '\r')
            FLine.pop_back();
        return true;
    }
    // Past MaxLine the byte is dropped and the state turns Malformed, which stops Feed.
    if (FLine.size() >= MaxLine)
        FState = TState::Malformed;
    else
        FLine.push_back(static_cast<char>(byte));
    return false;
}

void TChunkedBody::EndOfLine()
{
    // FLine is cleared after the move so the next line starts empty; a moved-from string need not
    // be empty.
    const std::string line = std::move(FLine);
    FLine.clear();
    switch (FPart) {
    case TPart::SizeLine: {
        // Hex digits, then perhaps extensions after ";" (or blanks before them).
        std::uint64_t size = 0;
        std::size_t digits = 0;
        // The check after each digit keeps size from overflowing, since it never passes MaxChunk
        // times 16 plus 15 before failing; "1a;x=y" gives 26.
        for (; digits < line.size() && HexValue(line[digits]) >= 0; ++digits) {
            size = size * 16 + static_cast<std::uint64_t>(HexValue(line[digits]));
            if (size > MaxChunk) {
                FState = TState::Malformed;
                return;
            }
        }
        // A line with no digits, or with digits followed by anything but ';' or a blank, is
        // Malformed; "5;ext" and "5 " pass.
        if (digits == 0 ||
            (digits < line.size() && line[digits] != ';' && line[digits] != ' ' && line[digits] != '\t')) {
            FState = TState::Malformed;
            return;
        }
        FLeft = size;
        FPart = size == 0 ? TPart::Trailer : TPart::Data;
        return;
    }
    case TPart::DataEnd:
        // The data of each chunk must be followed by an empty line.
        if (!line.empty())
            FState = TState::Malformed;
        FPart = TPart::SizeLine;
        return;
    case TPart::Trailer:
        if (line.empty())
            FState = TState::Whole;
        return;
    // Data lines never arrive here, since Feed copies data without TakeLine.
    case TPart::Data:
        return;
    }
}
