// The built image as a host sees it: loaded with dlopen, its one entry point
// looked up by name, every type created and driven; and as a tool sees the
// file: its exported symbols, the libraries it needs, its resources.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "ElfReader.h"
#include "fixtures/DebugCapture.h"
#include "fixtures/RecordingTerminal.h"
#include "framework/TavEmulatorInterface.h"
#include "framework/TavTerminalInterface.h"
#include "platform/InterfaceDefs.h"
#include "platform/Message.h"

using tavtest::DebugCapture;
using tavtest::ElfReader;
using tavtest::escapeBytes;
using tavtest::RecordingTerminal;

namespace {

// Tests one built shared object in two ways. The fixture's tests load it into the process, get the
// add-on record through the entry point, create emulators from it and compare what a recording
// terminal receives with exact expected text. The other tests do not load it: they read the same
// file through ElfReader and check its symbols, dynamic entries and resource section. Emulators
// have to be deleted before the fixture closes the image, because their code lives there.
const char* const image_path = TAV_VT200_IMAGE;

class Image : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves undefined symbols here, so a missing one fails the load rather than a
        // later call. RTLD_LOCAL keeps the image's symbols out of the global scope, which is why
        // lookups go through the handle.
        handle = dlopen(image_path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        auto entry = reinterpret_cast<GetEmulatorAddonFunc>(dlsym(handle, TAV_EMULATOR_ADDON_ENTRY));
        ASSERT_NE(entry, nullptr) << dlerror();
        addon = entry();
        ASSERT_NE(addon, nullptr);
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp stopped at a failed assertion, so the handle may still be
        // null.
        if (handle != nullptr)
            dlclose(handle);
    }

    void* handle = nullptr;
    const EmulatorAddon* addon = nullptr;
};

// Uses EXPECT because ASSERT needs a function returning void. After a failed load the test carries
// on with the reader as it is.
ElfReader readImage()
{
    ElfReader elf;
    EXPECT_TRUE(elf.load(image_path)) << elf.error();
    return elf;
}

// Reads a little-endian word from the highest byte down: 04 00 00 00 gives 4. There is no range
// check, so callers test the size first.
uint32 word(std::string_view bytes, size_t at)
{
    uint32 v = 0;
    for (int i = 3; i >= 0; i--)
        v = (v << 8) | uchar(bytes[at + size_t(i)]);
    return v;
}

}  // namespace

TEST_F(Image, ListsTheSevenTypes)
{
    EXPECT_EQ(addon->interface_version, TAV_EMULATOR_INTERFACE_VERSION);
    EXPECT_STREQ(addon->name, "VT200/XTerm Emulator");
    EXPECT_EQ(addon->addon_version, 6);
    ASSERT_EQ(addon->count_emulations(), 7);
    std::string names;
    for (int32 i = 0; i < 7; i++) {
        const EmulationTypeInfo* info = addon->emulation_type(i);
        EXPECT_EQ(info->size, int32(sizeof(EmulationTypeInfo)));
        // An alias adds its target after a tilde, as in "VT220=DEC VT220~DEC-VT220"; a primary
        // type has no such part.
        names += std::string(info->name) + "=" + info->long_name + (info->alias_of ? std::string("~") + info->alias_of : "") + " ";
    }
    EXPECT_EQ(names,
              "XTERM=X Terminal DEC-VT220=DEC VT220 VT220=DEC VT220~DEC-VT220 DEC-VT100=DEC VT100 "
              "VT100=DEC VT100~DEC-VT100 DEC-VT52=DEC VT52 VT52=DEC VT52~DEC-VT52 ");
    // Nothing else of the image can be looked up.
    EXPECT_EQ(dlsym(handle, "main"), nullptr);
    // These are the mangled names of TavVT200::doCSI(Command&) and TavVT200::AddonInterface. A
    // lookup by handle also searches the libraries the image depends on, so those must not offer
    // the names either.
    EXPECT_EQ(dlsym(handle, "_ZN8TavVT2005doCSIER7Command"), nullptr);
    EXPECT_EQ(dlsym(handle, "_ZN8TavVT20014AddonInterfaceE"), nullptr);
}

TEST_F(Image, CreatesAndDrivesEachType)
{
    struct Expect {
        const char* name;
        const char* primary;  // EmulationType()->name
        const char* da;       // the answer to CSI c
        // The VT52 types differ from the rest here alone in form, with no bracket; they are still
        // expected to understand and answer the ANSI sequences sent below.
        const char* up;       // what cursor up sends
    };
    // clang-format off
    const Expect types[] = {
        { "XTERM",     "XTERM",     "\e[?6c",  "\e[A" },
        { "DEC-VT220", "DEC-VT220", "\e[?62c", "\e[A" },
        { "VT220",     "DEC-VT220", "\e[?62c", "\e[A" },
        { "DEC-VT100", "DEC-VT100", "\e[?6c",  "\e[A" },
        { "VT100",     "DEC-VT100", "\e[?6c",  "\e[A" },
        { "DEC-VT52",  "DEC-VT52",  "\e[?6c",  "\eA"  },
        { "VT52",      "DEC-VT52",  "\e[?6c",  "\eA"  },
    };
    // clang-format on
    for (const Expect& t : types) {
        SCOPED_TRACE(t.name);
        RecordingTerminal term;
        TavEmulatorInterface* emu = addon->alloc_emulator(t.name, term);
        ASSERT_NE(emu, nullptr);
        EXPECT_STREQ(emu->EmulationType()->name, t.primary);
        EXPECT_EQ(emu->EmulatorVersion(), 19980826);

        // Bytes in, calls out.
        const std::string bytes = "ab\e[5;10H\e[1mc\e[5n\e[c";
        emu->EmulateToTTY(reinterpret_cast<const uchar*>(bytes.data()), bytes.size());
        // The whole log is compared, so order and grouping of calls count. Row 5, column 10 in the
        // sequence are one-based and arrive as SetCursor(4,9). The log holds escaped text, hence
        // escapeBytes() on the expected answer.
        EXPECT_EQ(term.calls(),
                  "WriteDisplay(\"ab\",2)\nSetCursor(4,9)\nSetStyle(2)\nWriteDisplay(\"c\",2)\n"
                  "SendToRemote(\"\\e[0n\")\nSendToRemote(\"" + escapeBytes(t.da) + "\")\nFlushDisplay()\n");

        // A key message through the host's entry for messages.
        term.clear();
        BMessage key(B_KEY_DOWN);
        key.AddInt32("key", 0x57);
        key.AddInt32("modifiers", 0);
        EXPECT_TRUE(emu->EmulateToRemote(&key));
        EXPECT_EQ(escapeBytes(term.sent), escapeBytes(t.up));

        // A click once the remote program asks for mouse reports.
        const std::string mouseOn = "\e[?1000h";
        emu->EmulateToTTY(reinterpret_cast<const uchar*>(mouseOn.data()), mouseOn.size());
        // Cleared after the mode is switched on, so that what was sent holds nothing but the
        // click's report.
        term.clear();
        BMessage click(B_MOUSE_DOWN);
        // With cells 8 wide and 16 high, the point (17, 49) lies just inside column 2, row 3,
        // counted from zero. The report adds 32 to the button and to the one-based position: 32 +
        // 0 is a space, 32 + 3 is '#', 32 + 4 is '$'.
        click.AddPoint("where", BPoint(8.0f * 2 + 1, 16.0f * 3 + 1));
        click.AddInt32("buttons", B_PRIMARY_MOUSE_BUTTON);
        EXPECT_TRUE(emu->EmulateToRemote(&click));
        EXPECT_EQ(escapeBytes(term.sent), escapeBytes("\e[M #$"));

        // Diagnostic lines reach the debug sink that host and image share.
        DebugCapture capture;
        const std::string unknown = "\e[G";
        emu->EmulateToTTY(reinterpret_cast<const uchar*>(unknown.data()), unknown.size());
        EXPECT_EQ(capture.text(), "TavVT200: Unknown CSI: ESC [ G\n");

        emu->Reset(true);
        // The emulator was given a reference to term, so it goes first, while the terminal still
        // exists.
        delete emu;
    }
    RecordingTerminal term;
    // Names must match exactly: neither another case nor the long name "DEC VT100" is accepted.
    EXPECT_EQ(addon->alloc_emulator("vt100", term), nullptr);
    EXPECT_EQ(addon->alloc_emulator("DEC VT100", term), nullptr);
}

TEST(ImageFile, ExportsOnlyTheEntryPoint)
{
    ElfReader elf = readImage();
    std::set<std::string> defined;
    for (const ElfReader::Symbol& s : elf.symbols(".dynsym")) {
        // This also skips the null symbol that opens an ELF symbol table.
        if (s.section == SHN_UNDEF)
            continue;  // an import
        defined.insert(s.name);
        if (s.name == "GetEmulatorAddon") {
            EXPECT_EQ(s.type, unsigned(STT_FUNC));
            EXPECT_EQ(s.bind, unsigned(STB_GLOBAL));
            EXPECT_EQ(s.visibility, unsigned(STV_DEFAULT));
        }
    }
    EXPECT_EQ(defined, std::set<std::string>{"GetEmulatorAddon"});

    // main is there, as a local function, when the file keeps its symbol table.
    std::vector<ElfReader::Symbol> all = elf.symbols(".symtab");
    if (!all.empty()) {
        bool found = false;
        for (const ElfReader::Symbol& s : all) {
            if (s.name == "main" && s.section != SHN_UNDEF) {
                found = true;
                EXPECT_EQ(s.bind, unsigned(STB_LOCAL));
                EXPECT_EQ(s.type, unsigned(STT_FUNC));
            }
        }
        EXPECT_TRUE(found);
    }
}

// Of the project's libraries, libTavPlatform must be needed and libTavSupport must not; others are
// not restricted. An image without a DT_RUNPATH entry passes the last loop unchecked.
TEST(ImageFile, NeedsOnlyThePlatformLibraryOfOurs)
{
    ElfReader elf = readImage();
    std::set<std::string> needed;
    for (const std::string& lib : elf.dynamicStrings(DT_NEEDED))
        needed.insert(lib);
    EXPECT_TRUE(needed.count("libTavPlatform.so.2")) << "needed: " << needed.size();
    for (const std::string& lib : needed)
        EXPECT_EQ(lib.find("libTavSupport"), std::string::npos) << lib;
    const std::vector<std::string> soname = elf.dynamicStrings(DT_SONAME);
    ASSERT_EQ(soname.size(), 1u);
    EXPECT_EQ(soname[0], "libTavVT200.so");
    // The run path is relative to the image, so the tree can move.
    for (const std::string& path : elf.dynamicStrings(DT_RUNPATH))
        EXPECT_EQ(path.rfind("$ORIGIN", 0), 0u) << path;
}

// Walks the resource block: an 8-byte magic and a count, then for each resource its type, id, name
// length, name, data size and data, with no padding between them.
TEST(ImageFile, CarriesItsResources)
{
    ElfReader elf = readImage();
    const ElfReader::Section* section = elf.find(".tav_resources");
    ASSERT_NE(section, nullptr);
    // A view into elf's buffer, so elf has to outlive it.
    const std::string_view block = elf.contents(*section);
    ASSERT_GE(block.size(), 12u);
    ASSERT_EQ(block.substr(0, 8), "TAVRSRC1");
    const uint32 count = word(block, 8);
    ASSERT_EQ(count, 4u);

    struct Resource {
        std::string type;
        int32 id;
        std::string name;
        std::string data;
    };
    std::vector<Resource> found;
    size_t at = 12;
    for (uint32 i = 0; i < count; i++) {
        Resource r;
        ASSERT_LE(at + 12, block.size());
        const uint32 type = word(block, at);
        // The type's first letter is the high byte of the word, so 'MSGG' is stored in the file as
        // the bytes "GGSM".
        r.type = {char(type >> 24), char(type >> 16), char(type >> 8), char(type)};
        r.id = int32(word(block, at + 4));
        const uint32 nameLength = word(block, at + 8);
        at += 12;
        // The extra 4 covers the data size word that follows the name and is read before the next
        // check.
        ASSERT_LE(at + nameLength + 4, block.size());
        r.name = std::string(block.substr(at, nameLength));
        at += nameLength;
        const uint32 size = word(block, at);
        at += 4;
        ASSERT_LE(at + size, block.size());
        r.data = std::string(block.substr(at, size));
        at += size;
        found.push_back(r);
    }
    // The last resource must end exactly where the section does.
    EXPECT_EQ(at, block.size());

    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].type + " " + std::to_string(found[0].id) + " " + found[0].name, "MSGG 1 BEOS:FILE_TYPES");
    // The explicit lengths keep the zero bytes, at which a plain C string would end; in the texts
    // below they count the terminator as well.
    EXPECT_EQ(found[0].data, std::string("GSMT\0\0\0\0\0\0\0\0", 12));  // 'TMSG', what 0, no fields
    EXPECT_EQ(found[1].type + " " + std::to_string(found[1].id) + " " + found[1].name, "MIMS 2 BEOS:APP_SIG");
    EXPECT_EQ(found[1].data, std::string("application/x-vnd.TAV.EmulatorAddon\0", 36));
    EXPECT_EQ(found[2].type + " " + std::to_string(found[2].id) + " " + found[2].name, "MIMS 3 BEOS:TYPE");
    EXPECT_EQ(found[2].data, std::string("application/x-vnd.Be-elfexecutable\0", 35));
    EXPECT_EQ(found[3].type + " " + std::to_string(found[3].id) + " " + found[3].name, "APPV 4 BEOS:APP_VERSION");

    // Two version records of five words, a 64-byte and a 256-byte text.
    const std::string& v = found[3].data;
    // One record is 5 * 4 + 64 + 256 = 340 bytes, so its texts start at 20 and 84. This check also
    // keeps the fixed offsets below in range.
    ASSERT_EQ(v.size(), 2u * 340u);
    // Requires the field's last byte to be zero, then cuts the text at the first zero, dropping
    // the padding.
    auto text = [&](size_t offset, size_t width) {
        std::string field = v.substr(offset, width);
        EXPECT_EQ(field.back(), '\0');
        return std::string(field.c_str());
    };
    EXPECT_EQ(word(v, 0), 2u);
    EXPECT_EQ(word(v, 4), 1u);
    EXPECT_EQ(word(v, 8), 0u);
    EXPECT_EQ(word(v, 12), 5u);
    EXPECT_EQ(word(v, 16), 0u);
    EXPECT_EQ(text(20, 64), "VT50/VT100/VT200/XTerm emulator addon");
    const std::string longText = text(84, 256);
    EXPECT_NE(longText.find("2.1.0"), std::string::npos) << longText;
    EXPECT_NE(longText.find("Tav Software"), std::string::npos) << longText;
    EXPECT_NE(longText.find("http://"), std::string::npos) << longText;
    // The second record starts at 340, which puts its texts at 340 + 20 = 360 and 340 + 84 = 424.
    EXPECT_EQ(word(v, 340), 4u);
    EXPECT_EQ(word(v, 344), 0u);
    EXPECT_EQ(word(v, 348), 0u);
    EXPECT_EQ(word(v, 352), 5u);
    EXPECT_EQ(word(v, 356), 0u);
    EXPECT_EQ(text(360, 64), "");
    EXPECT_EQ(text(424, 256), "");
}
