// The resources of the add-on image: its application signature, its file
// type, the file types it handles (none) and its version. They are put
// together at compile time and placed in the ELF section that
// TavResourceBlock.h describes.
#include <array>
#include <cstddef>
#include <string_view>

#include "vt200/TavResourceBlock.h"

namespace {

using tav_resources::fourcc;

struct Resource {
    uint32 type;
    int32 id;
    std::string_view name;
    std::string_view data;
};

// MIME strings keep their NUL, as the platform stores them.
// The same block describes each image; the second image (xterm-256color) is
// built with TAV_XTERM_IMAGE and names itself apart.
#ifdef TAV_XTERM_IMAGE
constexpr char app_signature[] = "application/x-vnd.TAV.XTermEmulatorAddon";
#else
constexpr char app_signature[] = "application/x-vnd.TAV.EmulatorAddon";
#endif
constexpr char file_type[] = "application/x-vnd.Be-elfexecutable";

// A flattened message with no fields: the add-on handles no file types.
constexpr char no_file_types[] = {'G', 'S', 'M', 'T', 0, 0, 0, 0, 0, 0, 0, 0};

#ifdef TAV_XTERM_IMAGE
constexpr char short_version[] = "XTerm (UTF-8, 256 colours) emulator addon";
constexpr char long_version[] = "XTerm (UTF-8, 256 colours) emulator addon 1.0.0, Tav Software.";
constexpr uint32 version_major = 1, version_middle = 0;
#else
constexpr char short_version[] = "VT50/VT100/VT200/XTerm emulator addon";
constexpr char long_version[] =
    "VT50/VT100/VT200/XTerm emulator addon 2.1.0, Nov 30 2000, Tav Software. "
    "More information at http://www.tavsoftware.example/";
constexpr uint32 version_major = 2, version_middle = 1;
#endif

struct VersionInfo {
    uint32 major, middle, minor, variety, internal;
    std::string_view short_info, long_info;
};

// The add-on's own version, then the version of the system it was made for;
// variety 5 is a final release.
constexpr VersionInfo versions[] = {
    {version_major, version_middle, 0, 5, 0, short_version, long_version},
    {4, 0, 0, 5, 0, "", ""},
};

constexpr size_t version_bytes = sizeof versions / sizeof versions[0] * tav_resources::version_record_size;

// Bytes written into a fixed array at compile time.
template <size_t N>
struct Writer {
    std::array<char, N> out{};
    size_t pos = 0;

    constexpr void word(uint32 v)
    {
        for (int i = 0; i < 4; i++)
            out[pos++] = char((v >> (8 * i)) & 0xffu);
    }
    constexpr void bytes(std::string_view text)
    {
        for (char c : text)
            out[pos++] = c;
    }
    // The text, cut or NUL-padded to exactly width bytes (the last one always NUL).
    constexpr void field(std::string_view text, size_t width)
    {
        for (size_t i = 0; i < width; i++)
            out[pos++] = i + 1 < width && i < text.size() ? text[i] : '\0';
    }
};

constexpr std::array<char, version_bytes> version_records = [] {
    Writer<version_bytes> w;
    for (const VersionInfo& v : versions) {
        w.word(v.major);
        w.word(v.middle);
        w.word(v.minor);
        w.word(v.variety);
        w.word(v.internal);
        w.field(v.short_info, 64);
        w.field(v.long_info, 256);
    }
    return w.out;
}();

// clang-format off
constexpr Resource resources[] = {
    //  type              id   name                  data
    {   fourcc("MSGG"),   1,   "BEOS:FILE_TYPES",    {no_file_types, sizeof no_file_types}                  },
    {   fourcc("MIMS"),   2,   "BEOS:APP_SIG",       {app_signature, sizeof app_signature}                  },
    {   fourcc("MIMS"),   3,   "BEOS:TYPE",          {file_type, sizeof file_type}                          },
    {   fourcc("APPV"),   4,   "BEOS:APP_VERSION",   {version_records.data(), version_records.size()}       },
};
// clang-format on

constexpr size_t block_size = [] {
    size_t n = tav_resources::magic_size + 4;
    for (const Resource& r : resources)
        n += 4 + 4 + 4 + r.name.size() + 4 + r.data.size();
    return n;
}();

constexpr std::array<char, block_size> build_block()
{
    Writer<block_size> w;
    w.bytes(std::string_view(tav_resources::magic, tav_resources::magic_size));
    w.word(uint32(sizeof resources / sizeof resources[0]));
    for (const Resource& r : resources) {
        w.word(r.type);
        w.word(uint32(r.id));
        w.word(uint32(r.name.size()));
        w.bytes(r.name);
        w.word(uint32(r.data.size()));
        w.bytes(r.data);
    }
    return w.out;
}

// clang's AddressSanitizer would pad the block with a redzone inside the
// section (GCC's leaves globals in sections of their own alone); the section
// is to hold the block alone.
#if defined(__clang__) && defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAV_RESOURCE_NO_REDZONE __attribute__((no_sanitize("address")))
#endif
#endif
#ifndef TAV_RESOURCE_NO_REDZONE
#define TAV_RESOURCE_NO_REDZONE
#endif

// Nothing refers to the block; it is kept for the tools that read the file.
[[gnu::section(".tav_resources"), gnu::used]] TAV_RESOURCE_NO_REDZONE const std::array<char, block_size>
    resource_block = build_block();

}  // namespace
