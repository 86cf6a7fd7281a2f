/*
 * Reads a file version from the bytes of a PE image without loading it. TPeReader walks the DOS
 * and PE headers to the section table and the resource RVA, then the three levels of the resource
 * tree down to the single version resource. It checks that resource's VS_VERSIONINFO header before
 * taking the two version words of VS_FIXEDFILEINFO. Every read goes through TImage's bounds checks
 * and every RVA through the section table that Version fills, so Place and the lookups need
 * Version to run first. Any malformed, missing or ambiguous structure gives nothing.
 */
#include "platform/win32/PeVersion.h"

#include <cstddef>
#include <string_view>

namespace {

constexpr std::uint32_t ResourceTypeVersion = 16; // RT_VERSION
// VS_FIXEDFILEINFO's signature 0xFEEF04BD, as its two 16-bit halves: tools
// that find a program's version by the first run of the signature's four bytes
// must meet the version resource's, not a constant of this code.
constexpr std::uint32_t FixedInfoSignatureLow = 0x04BD;
constexpr std::uint32_t FixedInfoSignatureHigh = 0xFEEF;
constexpr std::size_t FixedInfoSize = 52; // sizeof(VS_FIXEDFILEINFO)
// The high bit of a resource directory entry's offset marks a subdirectory; without it, the offset
// leads to a data entry.
constexpr std::uint32_t SubdirectoryBit = 0x80000000;

// Little-endian reads that fail outside the image.
class TImage {
public:
    explicit TImage(std::span<const std::uint8_t> bytes) : FBytes(bytes) {}
    // Comparing size with the bytes left after at means at + size is never computed, so it cannot
    // overflow. Has(at, 0) holds for any at up to the end itself.
    bool Has(std::size_t at, std::size_t size) const { return at <= FBytes.size() && size <= FBytes.size() - at; }
    std::optional<std::uint32_t> U16(std::size_t at) const
    {
        if (!Has(at, 2))
            return std::nullopt;
        return static_cast<std::uint32_t>(FBytes[at] | (FBytes[at + 1] << 8));
    }
    std::optional<std::uint32_t> U32(std::size_t at) const
    {
        if (!Has(at, 4))
            return std::nullopt;
        return static_cast<std::uint32_t>(FBytes[at]) | (static_cast<std::uint32_t>(FBytes[at + 1]) << 8) |
               (static_cast<std::uint32_t>(FBytes[at + 2]) << 16) | (static_cast<std::uint32_t>(FBytes[at + 3]) << 24);
    }

private:
    std::span<const std::uint8_t> FBytes;
};

struct TSection {
    std::uint32_t Address, RawSize, RawOffset;
};

// The file offset of rva and the bytes after it within its section.
struct TPlace {
    std::size_t Offset;
    std::size_t Left;
};

class TPeReader {
public:
    explicit TPeReader(std::span<const std::uint8_t> bytes) : FImage(bytes) {}

    std::optional<TFileVersion> Version()
    {
        if (FImage.U16(0) != 0x5A4D) // "MZ"
            return std::nullopt;
        // The DOS header's field at 0x3C is the file offset of the PE signature.
        const auto pe = FImage.U32(0x3C);
        if (!pe || FImage.U32(*pe) != 0x00004550) // "PE\0\0"
            return std::nullopt;
        // From the COFF header after the signature: the section count at +6 and the optional
        // header's size at +20. The optional header starts 24 bytes in.
        const auto sections = FImage.U16(*pe + 6);
        const auto optionalSize = FImage.U16(*pe + 20);
        const std::size_t optional = std::size_t{*pe} + 24;
        const auto magic = FImage.U16(optional);
        // 0x10B marks a 32-bit optional header and 0x20B a 64-bit one; they differ in where the
        // directory count and the data directories sit.
        if (!sections || !optionalSize || !magic || (*magic != 0x10B && *magic != 0x20B))
            return std::nullopt;
        const std::size_t directories = optional + (*magic == 0x10B ? 96 : 112);
        const auto count = FImage.U32(optional + (*magic == 0x10B ? 92 : 108));
        // The resource table is data directory 2, so at least three 8-byte directories must exist
        // and fit within the optional header.
        if (!count || *count < 3 || directories + 3 * 8 > optional + *optionalSize)
            return std::nullopt;
        const std::size_t table = optional + *optionalSize;
        for (std::uint32_t i = 0; i < *sections; ++i) {
            // Section headers are 40 bytes each; the RVA, raw size and raw offset sit at +12, +16
            // and +20.
            const std::size_t at = table + std::size_t{i} * 40;
            const auto address = FImage.U32(at + 12), rawSize = FImage.U32(at + 16), rawOffset = FImage.U32(at + 20);
            if (!address || !rawSize || !rawOffset)
                return std::nullopt;
            // An image with more than MaxSections section headers is refused rather than read in
            // part.
            if (FSectionCount == MaxSections)
                return std::nullopt;
            FSections[FSectionCount++] = TSection{*address, *rawSize, *rawOffset};
        }
        // The resource directory's RVA; 0 means the image has no resources.
        const auto resources = FImage.U32(directories + 2 * 8);
        if (!resources || *resources == 0)
            return std::nullopt;
        FResources = *resources;
        return VersionResource();
    }

private:
    static constexpr std::uint32_t MaxSections = 96;

    std::optional<TPlace> Place(std::uint64_t rva) const
    {
        for (std::uint32_t i = 0; i < FSectionCount; ++i) {
            const TSection& s = FSections[i];
            // Only a section's raw bytes count, so an RVA past its file data finds no place. The
            // first matching section wins.
            if (rva >= s.Address && rva - s.Address < s.RawSize) {
                const std::size_t offset = std::size_t{s.RawOffset} + static_cast<std::size_t>(rva - s.Address);
                const std::size_t left = s.RawSize - static_cast<std::size_t>(rva - s.Address);
                if (!FImage.Has(offset, 0))
                    return std::nullopt;
                return TPlace{offset, left};
            }
        }
        return std::nullopt;
    }

    // The one entry of a resource directory (at offset from the resources'
    // start) with the given id, or its one entry of any id; nothing when
    // there is none or more than one. Returns the entry's offset field.
    std::optional<std::uint32_t> OnlyEntry(std::uint32_t offset, std::optional<std::uint32_t> id) const
    {
        const auto dir = Place(std::uint64_t{FResources} + offset);
        // A directory header is 16 bytes, with its named and id entry counts at +12 and +14;
        // entries of 8 bytes follow.
        if (!dir || !FImage.Has(dir->Offset, 16) || dir->Left < 16)
            return std::nullopt;
        const auto named = FImage.U16(dir->Offset + 12), ids = FImage.U16(dir->Offset + 14);
        if (!named || !ids)
            return std::nullopt;
        std::optional<std::uint32_t> found;
        int matches = 0;
        for (std::uint32_t i = 0; i < *named + *ids; ++i) {
            const std::size_t entry = dir->Offset + 16 + std::size_t{i} * 8;
            const auto name = FImage.U32(entry), target = FImage.U32(entry + 4);
            // Each entry must also lie within the section's bytes, measured from the directory's
            // place.
            if (!name || !target || 16 + std::size_t{i} * 8 + 8 > dir->Left)
                return std::nullopt;
            // With an id, named entries (high bit set) and other ids are skipped. With none, every
            // entry counts, so a directory holding two languages gives nothing.
            if (id && ((*name & SubdirectoryBit) != 0 || *name != *id))
                continue;
            found = target;
            ++matches;
        }
        if (matches != 1)
            return std::nullopt;
        return found;
    }

    std::optional<TFileVersion> VersionResource() const
    {
        // Type, then name, then language: one of each.
        const auto names = OnlyEntry(0, ResourceTypeVersion);
        // The type and name levels must lead to subdirectories; the language level must lead to a
        // data entry.
        if (!names || (*names & SubdirectoryBit) == 0)
            return std::nullopt;
        const auto languages = OnlyEntry(*names & ~SubdirectoryBit, std::nullopt);
        if (!languages || (*languages & SubdirectoryBit) == 0)
            return std::nullopt;
        const auto data = OnlyEntry(*languages & ~SubdirectoryBit, std::nullopt);
        if (!data || (*data & SubdirectoryBit) != 0)
            return std::nullopt;
        // The data entry's offset is relative to the resources' start, but its first field is a
        // plain RVA of the data, followed by the data's size.
        const auto entry = Place(std::uint64_t{FResources} + *data);
        if (!entry || entry->Left < 16)
            return std::nullopt;
        const auto rva = FImage.U32(entry->Offset), size = FImage.U32(entry->Offset + 4);
        if (!rva || !size)
            return std::nullopt;
        const auto block = Place(*rva);
        // The whole resource must lie within one section's raw data.
        if (!block || block->Left < *size)
            return std::nullopt;
        return FixedInfo(block->Offset, *size);
    }

    // VS_VERSIONINFO: wLength, wValueLength, wType, "VS_VERSION_INFO", padding
    // to 32 bits, then the VS_FIXEDFILEINFO.
    std::optional<TFileVersion> FixedInfo(std::size_t at, std::size_t size) const
    {
        constexpr std::u16string_view key = u"VS_VERSION_INFO";
        constexpr std::size_t fixed = 40; // 6 + 32 bytes of key and its NUL, rounded up to 4
        const auto length = FImage.U16(at), valueLength = FImage.U16(at + 2);
        // wLength must fit in the resource, and wValueLength must cover a VS_FIXEDFILEINFO. That
        // structure must also fit within wLength after the 40-byte header.
        if (!length || !valueLength || *length > size || *valueLength < FixedInfoSize ||
            fixed + FixedInfoSize > *length)
            return std::nullopt;
        // The loop runs one step past the key so that its terminating NUL is checked as well.
        for (std::size_t i = 0; i <= key.size(); ++i)
            if (FImage.U16(at + 6 + 2 * i) != (i < key.size() ? std::uint32_t{key[i]} : 0u))
                return std::nullopt;
        const auto low = FImage.U16(at + fixed), high = FImage.U16(at + fixed + 2);
        // The version words sit 8 and 12 bytes into VS_FIXEDFILEINFO, after its signature and
        // structure version. A missing signature half compares unequal, since an empty optional
        // never equals a value.
        const auto ms = FImage.U32(at + fixed + 8), ls = FImage.U32(at + fixed + 12);
        if (low != FixedInfoSignatureLow || high != FixedInfoSignatureHigh || !ms || !ls)
            return std::nullopt;
        return TFileVersion{*ms, *ls};
    }

    TImage FImage;
    TSection FSections[MaxSections]{};
    std::uint32_t FSectionCount = 0;
    std::uint32_t FResources = 0;
};

} // namespace

std::optional<TFileVersion> PeFileVersion(std::span<const std::uint8_t> image)
{
    // A fresh reader for each call, since the section table it fills belongs to one image.
    return TPeReader(image).Version();
}
