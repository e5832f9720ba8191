// The second image, libTavXTerm.so, as a host sees it: loaded with dlopen,
// its one entry point looked up by name, its record read as far as the
// extended allocation, its one type made for a terminal with the base
// operations only (alloc_emulator) and for one that offers the terminal
// extension (alloc_extended), and driven as a host drives it; and as a tool
// sees the file: its exported symbols, the libraries it needs, its
// resources.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ElfReader.h"
#include "fixtures/DebugCapture.h"
#include "fixtures/RecordingTerminal.h"
#include "framework/TavEmulatorInterface.h"
#include "framework/TavTerminalExtension.h"
#include "framework/TavTerminalInterface.h"
#include "platform/InterfaceDefs.h"
#include "platform/Message.h"

using tavtest::DebugCapture;
using tavtest::ElfReader;
using tavtest::escapeBytes;
using tavtest::RecordingTerminal;

namespace {

const char* const image_path = TAV_XTERM_IMAGE;
const char* const first_image_path = TAV_VT200_IMAGE;
const char* const type_name = "XTERM-256COLOR";

// The names of the extension's operations, as the recording terminal logs
// them.
const char* const extension_operations[] = {
    "ExtensionVersion(",     "ExtensionFlags(", "UseExtension(",   "SetPen(",       "SelectAlternateScreen(",
    "SetHorizontalMargins(", "FillRect(",       "EraseRect(",      "CopyRect(",     "EraseHistory(",
    "SetHyperlink(",         "SetCursorStyle(", "SetReportModes(", "SetClipboard(", "GetColor(",
    "WrapPending(",          "SetWrapPending(",
};

bool logs(const std::string& log, const std::string& call)
{
    return log.find(call) != std::string::npos;
}

// The extension's operations that a log holds, one per line.
std::string extensionCalls(const std::string& log)
{
    std::string found;
    size_t at = 0;
    while (at < log.size()) {
        size_t end = log.find('\n', at);
        std::string line = log.substr(at, end - at);
        for (const char* op : extension_operations)
            if (line.rfind(op, 0) == 0)
                found += line + "\n";
        at = end == std::string::npos ? log.size() : end + 1;
    }
    return found;
}

void receive(TavEmulatorInterface& emu, const std::string& bytes)
{
    emu.EmulateToTTY(reinterpret_cast<const uchar*>(bytes.data()), bytes.size());
}

class XTermImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        handle = dlopen(image_path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        auto entry = reinterpret_cast<GetEmulatorAddonFunc>(dlsym(handle, TAV_EMULATOR_ADDON_ENTRY));
        ASSERT_NE(entry, nullptr) << dlerror();
        addon = entry();
        ASSERT_NE(addon, nullptr);
        ASSERT_GE(addon->interface_version, TAV_EMULATOR_INTERFACE_EXTENDED);
        // A record of the extended version begins with the base record.
        extended = reinterpret_cast<const EmulatorAddonExtended*>(addon);
        ASSERT_NE(extended->alloc_extended, nullptr);
    }
    void TearDown() override
    {
        if (handle != nullptr)
            dlclose(handle);
    }

    // An emulator for the base operations of term only.
    std::unique_ptr<TavEmulatorInterface> base(RecordingTerminal& term)
    {
        TavTerminalInterface& plain = term;
        return std::unique_ptr<TavEmulatorInterface>(addon->alloc_emulator(type_name, plain));
    }
    std::unique_ptr<TavEmulatorInterface> withExtension(RecordingTerminal& term)
    {
        return std::unique_ptr<TavEmulatorInterface>(extended->alloc_extended(type_name, term));
    }

    void* handle = nullptr;
    const EmulatorAddon* addon = nullptr;
    const EmulatorAddonExtended* extended = nullptr;
};

// What a host does with an emulator of either kind: bytes in, answers out,
// a key, a click; the answers sent, each apart.
std::vector<std::string> driveAsAHost(TavEmulatorInterface& emu, RecordingTerminal& term)
{
    std::vector<std::string> answers;
    auto take = [&] {
        answers.insert(answers.end(), term.answers.begin(), term.answers.end());
        term.clear();
    };
    receive(emu, "ab\e[5;10Hc\e[5n\e[6n");
    EXPECT_EQ(term.calls(),
              "WriteDisplay(\"ab\",2)\nSetCursor(4,9)\nWriteDisplay(\"c\",2)\nSendToRemote(\"\\e[0n\")\n"
              "SendToRemote(\"\\e[5;10R\")\nFlushDisplay()\n");
    take();
    // Device attributes: a VT100 with options or a later class, whichever
    // the type answers as.
    receive(emu, "\e[c");
    EXPECT_EQ(term.answers.size(), 1u);
    if (!term.answers.empty()) {
        const std::string& da = term.answers[0];
        EXPECT_EQ(da.rfind("\e[?", 0), 0u) << escapeBytes(da);
        EXPECT_EQ(da.back(), 'c') << escapeBytes(da);
    }
    take();

    // Cursor up in normal and in application mode.
    BMessage key(B_KEY_DOWN);
    key.AddInt32("key", 0x57);
    key.AddInt32("modifiers", 0);
    EXPECT_TRUE(emu.EmulateToRemote(&key));
    EXPECT_EQ(escapeBytes(term.sent), escapeBytes("\e[A"));
    take();
    receive(emu, "\e[?1h");
    BMessage again(key);
    EXPECT_TRUE(emu.EmulateToRemote(&again));
    EXPECT_EQ(escapeBytes(term.sent), escapeBytes("\eOA"));
    take();

    // A click once the program asks for mouse reports.
    receive(emu, "\e[?1000h");
    term.clear();
    BMessage click(B_MOUSE_DOWN);
    click.AddPoint("where", BPoint(8.0f * 2 + 1, 16.0f * 3 + 1));
    click.AddInt32("buttons", B_PRIMARY_MOUSE_BUTTON);
    EXPECT_TRUE(emu.EmulateToRemote(&click));
    EXPECT_EQ(escapeBytes(term.sent), escapeBytes("\e[M #$"));
    take();

    // Diagnostic lines reach the debug sink that host and image share.
    DebugCapture capture;
    receive(emu, "\e[%y");
    EXPECT_EQ(capture.text().rfind("TavVT200: Unknown CSI", 0), 0u) << capture.text();
    EXPECT_EQ(capture.text().back(), '\n');
    take();
    return answers;
}

// The sequences of today's programs that only the extension can carry.
const std::string modern_sequences =
    "\e[38;5;196;48;2;16;32;48;4:3mX\e[0m\e[?1049hY\e[?69h\e[5;20s\e[88;2;3;4;5$x\e[1;1;2;2$z\e[3J"
    "\e]8;;http://example.com/\e\\link\e]8;;\e\\\e[3 q\e[?2004h\e[?1004h\e]52;c;aGk=\e\\\e[?1049l";

}  // namespace

TEST_F(XTermImage, RecordOffersOneTypeAndTheExtendedAllocation)
{
    EXPECT_EQ(addon->interface_version, TAV_EMULATOR_INTERFACE_EXTENDED);
    EXPECT_STREQ(addon->name, "XTerm Emulator");
    EXPECT_STREQ(addon->vendor, "Tav Software");
    EXPECT_EQ(addon->addon_version, 1);
    ASSERT_EQ(addon->count_emulations(), 1);
    for (int32 index : {0, 1, -1}) {
        const EmulationTypeInfo* info = addon->emulation_type(index);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->size, int32(sizeof(EmulationTypeInfo)));
        EXPECT_STREQ(info->name, type_name);
        EXPECT_STREQ(info->long_name, "XTerm (UTF-8, 256 colours)");
        EXPECT_EQ(info->alias_of, nullptr);
    }
    RecordingTerminal term;
    EXPECT_EQ(addon->alloc_emulator("XTERM", term), nullptr);
    EXPECT_EQ(extended->alloc_extended("xterm-256color", term), nullptr);
    // Nothing else of the image can be looked up.
    EXPECT_EQ(dlsym(handle, "main"), nullptr);
    EXPECT_EQ(dlsym(handle, "_ZN8TavVT2005doCSIER7Command"), nullptr);
    EXPECT_EQ(dlsym(handle, "_ZN8TavVT20019XTermAddonInterfaceE"), nullptr);
    EXPECT_EQ(dlsym(handle, "_ZN8TavVT20014AddonInterfaceE"), nullptr);
}

// A host may load both images: each gives its own record and emulators,
// though both are built from the same code.
TEST_F(XTermImage, LoadsBesideTheFirstImage)
{
    void* first = dlopen(first_image_path, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(first, nullptr) << dlerror();
    auto entry = reinterpret_cast<GetEmulatorAddonFunc>(dlsym(first, TAV_EMULATOR_ADDON_ENTRY));
    ASSERT_NE(entry, nullptr);
    const EmulatorAddon* vt200 = entry();
    EXPECT_NE(vt200, addon);
    EXPECT_EQ(vt200->interface_version, TAV_EMULATOR_INTERFACE_VERSION);
    EXPECT_EQ(vt200->count_emulations(), 7);
    RecordingTerminal a, b;
    EXPECT_EQ(vt200->alloc_emulator(type_name, a), nullptr);
    std::unique_ptr<TavEmulatorInterface> old(vt200->alloc_emulator("XTERM", a));
    std::unique_ptr<TavEmulatorInterface> modern(withExtension(b));
    ASSERT_NE(old, nullptr);
    ASSERT_NE(modern, nullptr);
    EXPECT_STREQ(old->EmulationType()->name, "XTERM");
    EXPECT_STREQ(modern->EmulationType()->name, type_name);
    receive(*old, "\e[5n");
    receive(*modern, "\e[5n");
    EXPECT_EQ(a.sent, "\e[0n");
    EXPECT_EQ(b.sent, "\e[0n");
    EXPECT_EQ(a.inUse, 0);
    EXPECT_EQ(b.inUse, 2);
    old.reset();
    dlclose(first);
    // The second image works on after the first is gone.
    receive(*modern, "\e[5n");
    EXPECT_EQ(b.sent, "\e[0n\e[0n");
}

TEST_F(XTermImage, DrivesTheTypeWithTheBaseOperationsOnly)
{
    RecordingTerminal term;
    std::unique_ptr<TavEmulatorInterface> emu = base(term);
    ASSERT_NE(emu, nullptr);
    EXPECT_STREQ(emu->EmulationType()->name, type_name);
    EXPECT_EQ(emu->EmulatorVersion(), 19980826);
    driveAsAHost(*emu, term);

    // What only the extension can say is dropped or done the nearest way:
    // no operation of the extension, no answer to a colour question, no
    // clipboard.
    term.clear();
    receive(*emu, modern_sequences + "\e]10;?\e\\\e]4;1;?\e\\\e]52;c;?\e\\");
    EXPECT_EQ(extensionCalls(term.allCalls()), "");
    EXPECT_EQ(escapeBytes(term.sent), "");

    emu->Reset(true);
    emu.reset();
    EXPECT_EQ(extensionCalls(term.allCalls()), "");
    EXPECT_EQ(term.inUse, 0);
}

TEST_F(XTermImage, DrivesTheTypeWithTheExtension)
{
    RecordingTerminal plain;
    std::vector<std::string> baseAnswers = driveAsAHost(*base(plain), plain);

    RecordingTerminal term;
    std::unique_ptr<TavEmulatorInterface> emu = withExtension(term);
    ASSERT_NE(emu, nullptr);
    // It asks which version the terminal offers and says it uses it before
    // anything else.
    EXPECT_EQ(term.allCalls().rfind("ExtensionVersion()\nUseExtension(2)\n", 0), 0u) << term.allCalls();
    EXPECT_EQ(term.inUse, 2);
    term.clear();
    // The same answers, keys and clicks as without it.
    EXPECT_EQ(driveAsAHost(*emu, term), baseAnswers);

    // The host allows no clipboard and tells no colour: none is written, no
    // colour question is answered, and a clipboard question never is.
    term.clear();
    receive(*emu, modern_sequences + "\e]10;?\e\\\e]4;1;?\e\\\e]52;c;?\e\\");
    EXPECT_FALSE(logs(term.calls(), "SetClipboard(")) << term.calls();
    EXPECT_EQ(escapeBytes(term.sent), "");

    emu->Reset(true);
    emu.reset();
    ASSERT_FALSE(term.log.empty());
    EXPECT_EQ(term.log.back().text, "UseExtension(0)");
    EXPECT_EQ(term.inUse, 0);

    // A terminal that offers no version of the extension gets the base
    // operations only.
    RecordingTerminal old;
    old.extensionVersion = 0;
    emu = withExtension(old);
    ASSERT_NE(emu, nullptr);
    receive(*emu, modern_sequences);
    emu.reset();
    EXPECT_EQ(extensionCalls(old.allCalls()), "ExtensionVersion()\n");

    // A terminal of the first version is driven by its rules: it is never
    // asked about a due wrap nor told to make one due, even by a DECSC and
    // DECRC of one.
    RecordingTerminal first;
    first.extensionVersion = 1;
    first.wrapPending = true;
    emu = withExtension(first);
    ASSERT_NE(emu, nullptr);
    EXPECT_EQ(first.inUse, 1);
    receive(*emu, modern_sequences + "\e7\e[H\e8\e[s\e[u\e[?1048h\e[?1048l\e[?1049h\e[?1049l");
    emu.reset();
    EXPECT_FALSE(logs(first.allCalls(), "WrapPending(")) << first.allCalls();
    EXPECT_EQ(first.allCalls().rfind("ExtensionVersion()\nUseExtension(1)\n", 0), 0u) << first.allCalls();
}

// Each of these through the image reaches the host as the extension's own
// operation, as the extension's header describes it.
TEST_F(XTermImage, CarriesWhatTheBaseCannotSay)
{
    struct Carried {
        const char* what;
        const char* bytes;
        const char* call;  // as the recording terminal logs it
        uint32 flags;      // what the host allows
    };
    // clang-format off
    const Carried cases[] = {
        { "256 colours",     "\e[38;5;196mX",                 "SetPen(fg196)",                                   0 },
        { "direct colour",   "\e[48;2;16;32;48mX",            "SetPen(bg#102030)",                               0 },
        { "curly underline", "\e[4:3mX",                      "SetPen(underline:curly)",                         0 },
        { "alternate screen","\e[?1049h",                     "SelectAlternateScreen(true,true)",                0 },
        { "side margins",    "\e[?69h\e[5;20s",               "SetHorizontalMargins(4,19)",                      0 },
        { "rectangle fill",  "\e[88;2;3;4;5$x",               "FillRect(1,2,3,4,U+58)",                          0 },
        { "rectangle erase", "\e[2;3;4;5$z",                  "EraseRect(1,2,3,4)",                              0 },
        { "history",         "\e[3J",                         "EraseHistory()",                                  0 },
        { "hyperlink",       "\e]8;;http://example.com/\e\\", "SetHyperlink(\"\",\"http://example.com/\")",      0 },
        { "cursor shape",    "\e[3 q",                        "SetCursorStyle(3)",                               0 },
        { "bracketed paste", "\e[?2004h",                     "SetReportModes(0x20)",                            0 },
        { "clipboard",       "\e]52;c;aGk=\e\\",              "SetClipboard(\"c\",\"hi\")",
                             TavTerminalExtension::ALLOW_CLIPBOARD_WRITE },
        { "saved due wrap",  "\e7\e[H\e8",                    "SetWrapPending(true)",                            0 },
    };
    // clang-format on
    for (const Carried& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingTerminal term;
        term.extensionFlags = c.flags;
        std::unique_ptr<TavEmulatorInterface> emu = withExtension(term);
        ASSERT_NE(emu, nullptr);
        term.clear();
        // Each starts with a wrap due, which only a DECSC saves.
        term.wrapPending = true;
        receive(*emu, c.bytes);
        const std::string calls = term.calls();
        const std::string operation = std::string(c.call).substr(0, std::string(c.call).find('(') + 1);
        EXPECT_TRUE(logs(calls, c.call)) << calls;
        // Once the pen goes through the extension, the base's pen operations
        // are not called.
        if (operation == "SetPen(") {
            EXPECT_FALSE(logs(calls, "SetStyle(") || logs(calls, "SetForeground(") || logs(calls, "SetBackground("))
                << calls;
        }
    }

    // A colour question is answered from what the host tells, in xterm's
    // form, ended as it was asked.
    RecordingTerminal term;
    term.colors[TavTerminalExtension::COLOR_FOREGROUND] = 0x102030;
    std::unique_ptr<TavEmulatorInterface> emu = withExtension(term);
    term.clear();
    receive(*emu, "\e]10;?\e\\");
    EXPECT_TRUE(logs(term.allCalls(), "GetColor(")) << term.allCalls();
    EXPECT_EQ(escapeBytes(term.sent), escapeBytes("\e]10;rgb:1010/2020/3030\e\\"));
}

namespace {

ElfReader readImage()
{
    ElfReader elf;
    EXPECT_TRUE(elf.load(image_path)) << elf.error();
    return elf;
}

uint32 word(std::string_view bytes, size_t at)
{
    uint32 v = 0;
    for (int i = 3; i >= 0; i--)
        v = (v << 8) | uchar(bytes[at + size_t(i)]);
    return v;
}

}  // namespace

TEST(XTermImageFile, ExportsOnlyTheEntryPoint)
{
    ElfReader elf = readImage();
    std::set<std::string> defined;
    for (const ElfReader::Symbol& s : elf.symbols(".dynsym")) {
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
}

TEST(XTermImageFile, NeedsOnlyThePlatformLibraryOfOurs)
{
    ElfReader elf = readImage();
    std::set<std::string> needed;
    for (const std::string& lib : elf.dynamicStrings(DT_NEEDED))
        needed.insert(lib);
    EXPECT_TRUE(needed.count("libTavPlatform.so.2")) << "needed: " << needed.size();
    for (const std::string& lib : needed) {
        EXPECT_EQ(lib.find("libTavSupport"), std::string::npos) << lib;
        EXPECT_EQ(lib.find("libTavVT200"), std::string::npos) << lib;
    }
    const std::vector<std::string> soname = elf.dynamicStrings(DT_SONAME);
    ASSERT_EQ(soname.size(), 1u);
    EXPECT_EQ(soname[0], "libTavXTerm.so");
    for (const std::string& path : elf.dynamicStrings(DT_RUNPATH))
        EXPECT_EQ(path.rfind("$ORIGIN", 0), 0u) << path;
}

TEST(XTermImageFile, CarriesItsResources)
{
    ElfReader elf = readImage();
    const ElfReader::Section* section = elf.find(".tav_resources");
    ASSERT_NE(section, nullptr);
    const std::string_view block = elf.contents(*section);
    ASSERT_GE(block.size(), 12u);
    ASSERT_EQ(block.substr(0, 8), "TAVRSRC1");
    const uint32 count = word(block, 8);
    ASSERT_EQ(count, 4u);

    std::vector<std::string> heads;
    std::vector<std::string> data;
    size_t at = 12;
    for (uint32 i = 0; i < count; i++) {
        ASSERT_LE(at + 12, block.size());
        const uint32 type = word(block, at);
        const int32 id = int32(word(block, at + 4));
        const uint32 nameLength = word(block, at + 8);
        at += 12;
        ASSERT_LE(at + nameLength + 4, block.size());
        std::string head = {char(type >> 24), char(type >> 16), char(type >> 8), char(type)};
        head += " " + std::to_string(id) + " " + std::string(block.substr(at, nameLength));
        at += nameLength;
        const uint32 size = word(block, at);
        at += 4;
        ASSERT_LE(at + size, block.size());
        heads.push_back(head);
        data.emplace_back(block.substr(at, size));
        at += size;
    }
    EXPECT_EQ(at, block.size());
    EXPECT_EQ(heads, (std::vector<std::string>{"MSGG 1 BEOS:FILE_TYPES", "MIMS 2 BEOS:APP_SIG", "MIMS 3 BEOS:TYPE",
                                               "APPV 4 BEOS:APP_VERSION"}));
    EXPECT_EQ(data[0], std::string("GSMT\0\0\0\0\0\0\0\0", 12));
    // Its own signature, so that the system tells the two images apart.
    EXPECT_EQ(data[1], std::string("application/x-vnd.TAV.XTermEmulatorAddon\0", 41));
    EXPECT_EQ(data[2], std::string("application/x-vnd.Be-elfexecutable\0", 35));

    const std::string& v = data[3];
    ASSERT_EQ(v.size(), 2u * 340u);
    auto text = [&](size_t offset, size_t width) {
        std::string field = v.substr(offset, width);
        EXPECT_EQ(field.back(), '\0');
        return std::string(field.c_str());
    };
    EXPECT_EQ(word(v, 0), 1u);
    EXPECT_EQ(word(v, 4), 0u);
    EXPECT_EQ(word(v, 8), 0u);
    EXPECT_EQ(word(v, 12), 5u);
    EXPECT_EQ(text(20, 64), "XTerm (UTF-8, 256 colours) emulator addon");
    EXPECT_NE(text(84, 256).find("1.0.0"), std::string::npos) << text(84, 256);
    EXPECT_EQ(word(v, 340), 4u);
    EXPECT_EQ(text(360, 64), "");
}
