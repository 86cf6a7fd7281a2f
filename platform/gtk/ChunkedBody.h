// The body of an HTTP/1.1 answer sent in chunks, decoded from the bytes as they
// come, so that its end is known: a body is whole only after its last
// (zero-size) chunk and the empty line after the trailers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TChunkedBody {
public:
    enum class TState { Partial, Whole, Malformed };

    // Decodes bytes that follow the ones before, appending the data to body.
    // Bytes after the end of the body are ignored.
    TState Feed(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& body);
    TState State() const { return FState; }

private:
    enum class TPart { SizeLine, Data, DataEnd, Trailer };
    bool TakeLine(std::uint8_t byte);
    void EndOfLine();

    TState FState = TState::Partial;
    TPart FPart = TPart::SizeLine;
    std::string FLine;       // the line read so far (size, data end, trailer)
    std::uint64_t FLeft = 0; // bytes of the current chunk's data still to come
};
