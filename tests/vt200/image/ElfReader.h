// A small reader of ELF files for the image tests: the section headers,
// the symbol tables and the dynamic section's strings, read from the file
// with bounds checks, so that a test can look at a built image without any
// tool beyond the C library's <elf.h> declarations.
#ifndef TAV_TESTS_VT200_ELF_READER_H
#define TAV_TESTS_VT200_ELF_READER_H

#include <elf.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace tavtest {

// Loads a whole ELF file into memory and answers queries from that copy. load() has to come first:
// it checks the identification bytes, picks the 32-bit or 64-bit structures and builds the section
// list. The queries then find a section by name and decode its entries using the same choice of
// class. Offsets into the file pass one range check before bytes are copied or viewed. Section
// pointers and contents views refer to the reader's own storage, so they are good until the next
// load() or the end of the reader.
class ElfReader {
public:
    struct Section {
        std::string name;
        uint32_t type = 0;
        uint64_t flags = 0;
        uint64_t offset = 0;
        uint64_t size = 0;
        uint32_t link = 0;
    };
    struct Symbol {
        std::string name;
        unsigned bind = 0;
        unsigned type = 0;
        unsigned visibility = 0;
        uint16_t section = 0;  // SHN_UNDEF for an import
    };

    // Reads the file; false (with error() telling why) when it is not a
    // little-endian ELF file that can be read.
    bool load(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return fail("cannot open " + path);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The size test comes first so that the magic, class and data bytes indexed here and below
        // lie inside the buffer.
        if (file.size() < EI_NIDENT || memcmp(file.data(), ELFMAG, SELFMAG) != 0)
            return fail("not an ELF file");
        if (uchar(file[EI_DATA]) != ELFDATA2LSB)
            return fail("not little-endian");
        // Later queries reuse this flag to pick their structures. A class other than ELFCLASS64 is
        // read as 32-bit.
        is64 = uchar(file[EI_CLASS]) == ELFCLASS64;
        return is64 ? readSections<Elf64_Ehdr, Elf64_Shdr>() : readSections<Elf32_Ehdr, Elf32_Shdr>();
    }

    const std::string& error() const { return why; }
    const std::vector<Section>& sections() const { return list; }

    const Section* find(std::string_view name) const
    {
        for (const Section& s : list)
            if (s.name == name)
                return &s;
        return nullptr;
    }

    // The bytes of a section (empty for one without file contents).
    std::string_view contents(const Section& s) const
    {
        // An SHT_NOBITS section such as .bss has a size but no bytes in the file, so there is
        // nothing to view.
        if (s.type == SHT_NOBITS || !inFile(s.offset, s.size))
            return {};
        return std::string_view(file.data() + s.offset, size_t(s.size));
    }

    // The symbols of ".dynsym" or ".symtab" (empty when there is none).
    std::vector<Symbol> symbols(std::string_view table) const
    {
        return is64 ? readSymbols<Elf64_Sym>(table) : readSymbols<Elf32_Sym>(table);
    }

    // The strings of the dynamic entries with this tag (DT_NEEDED, DT_RUNPATH, ...).
    std::vector<std::string> dynamicStrings(int64_t tag) const
    {
        return is64 ? readDynamic<Elf64_Dyn>(tag) : readDynamic<Elf32_Dyn>(tag);
    }

private:
    typedef unsigned char uchar;

    bool fail(std::string text)
    {
        why = std::move(text);
        return false;
    }
    // Compares by subtraction because offset + size could wrap around in 64 bits; the first test
    // keeps the subtraction from wrapping. In a 100-byte file, offset 90 with size 20 fails, as 20
    // > 10.
    bool inFile(uint64_t offset, uint64_t size) const { return offset <= file.size() && size <= file.size() - offset; }

    template <class T>
    bool read(uint64_t offset, T* out) const
    {
        if (!inFile(offset, sizeof(T)))
            return false;
        // Copied rather than cast, since a structure in the file may start at an offset that is
        // not aligned for its type.
        memcpy(out, file.data() + offset, sizeof(T));
        return true;
    }

    std::string stringAt(const Section& strings, uint64_t index) const
    {
        std::string_view table = contents(strings);
        // An index past the table gives an empty string. A last string without a terminator ends
        // with the table, because find() then returns npos.
        if (index >= table.size())
            return {};
        std::string_view rest = table.substr(size_t(index));
        return std::string(rest.substr(0, rest.find('\0')));
    }

    template <class Ehdr, class Shdr>
    bool readSections()
    {
        Ehdr header;
        if (!read(0, &header))
            return fail("short header");
        // The loop below steps by sizeof(Shdr), so a file with another entry size would be decoded
        // at the wrong places.
        if (header.e_shentsize != sizeof(Shdr))
            return fail("unexpected section header size");
        std::vector<Shdr> raw(header.e_shnum);
        for (size_t i = 0; i < raw.size(); i++)
            if (!read(header.e_shoff + i * sizeof(Shdr), &raw[i]))
                return fail("section header outside the file");
        list.clear();
        for (const Shdr& s : raw) {
            Section section;
            section.type = s.sh_type;
            section.flags = s.sh_flags;
            section.offset = s.sh_offset;
            section.size = s.sh_size;
            section.link = s.sh_link;
            list.push_back(section);
        }
        // Names need a second pass: their string table is itself one of the sections and may come
        // after those it names. A file without sections also stops here, since index 0 is not
        // below size 0.
        if (header.e_shstrndx >= list.size())
            return fail("no section name table");
        for (size_t i = 0; i < list.size(); i++)
            list[i].name = stringAt(list[header.e_shstrndx], raw[i].sh_name);
        return true;
    }

    template <class Sym>
    std::vector<Symbol> readSymbols(std::string_view table) const
    {
        std::vector<Symbol> out;
        const Section* s = find(table);
        if (s == nullptr || s->link >= list.size())
            return out;
        // A partial entry at the end is left out: with 24-byte symbols and a size of 50, entries
        // at 0 and 24 are read.
        for (uint64_t off = 0; off + sizeof(Sym) <= s->size; off += sizeof(Sym)) {
            Sym sym;
            if (!read(s->offset + off, &sym))
                break;
            Symbol symbol;
            symbol.name = stringAt(list[s->link], sym.st_name);
            // st_info has the same layout in both classes, so the ELF64 macros serve 32-bit
            // symbols too. 0x12 splits into bind 1 (STB_GLOBAL) and type 2 (STT_FUNC).
            symbol.bind = ELF64_ST_BIND(sym.st_info);
            symbol.type = ELF64_ST_TYPE(sym.st_info);
            symbol.visibility = ELF64_ST_VISIBILITY(sym.st_other);
            symbol.section = sym.st_shndx;
            out.push_back(symbol);
        }
        return out;
    }

    template <class Dyn>
    std::vector<std::string> readDynamic(int64_t tag) const
    {
        std::vector<std::string> out;
        const Section* dynamic = find(".dynamic");
        if (dynamic == nullptr || dynamic->link >= list.size())
            return out;
        for (uint64_t off = 0; off + sizeof(Dyn) <= dynamic->size; off += sizeof(Dyn)) {
            Dyn entry;
            // DT_NULL ends the array even when the section has room for more entries.
            if (!read(dynamic->offset + off, &entry) || entry.d_tag == DT_NULL)
                break;
            // The entry's value is taken as an offset into the linked string table, so the tag has
            // to be one whose value is a string offset.
            if (int64_t(entry.d_tag) == tag)
                out.push_back(stringAt(list[dynamic->link], entry.d_un.d_val));
        }
        return out;
    }

    std::string file;
    std::string why;
    std::vector<Section> list;
    bool is64 = true;
};

}  // namespace tavtest

#endif
