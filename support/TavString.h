// TavString: the byte-string value type of the whole system.
//
// A string is a pointer and a length word. Its text is in one of three forms:
//
//   form       storage            owned   text                 freed by
//   null       null               clear   none, length 0       nothing to free
//   borrowed   the lent text      clear   the lent bytes       the lender
//   owned      a buffer record    set     the record's chars   its last holder
//
// Copying a string never copies bytes: a copy shares the record (one atomic
// add on its reference count) or borrows the same lent text. Every change
// first makes the text private to the string (copy on write), so other
// holders of a shared record keep the old text. A text may hold NUL bytes;
// every text the string writes is followed by a NUL so that it can also be
// handed out as a C string.
//
// Lengths are 31 bits. A length that cannot be stored (negative where a size
// is meant, above max_length, or a sum that would pass it), or a record that
// cannot be allocated, leaves the string exactly as it was: ResizeString,
// NewString and LockBuffer then return null, and the operations built on them
// (Set, ReadFrom, Append, operator+=, SetLength, UnlockBuffer, assignment of
// a number) change nothing. A constructor that cannot allocate its record
// gives the null form. The string has no error state beyond that.
//
// Strings are used from one thread at a time; only the reference count of a
// shared record is safe to change from several threads at once, so copies of
// one string may be made and destroyed concurrently. One TavString object is
// not locked.
#ifndef TAV_SUPPORT_TAV_STRING_H
#define TAV_SUPPORT_TAV_STRING_H

#include <cstddef>
#include <cstdint>

#include "platform/SupportDefs.h"

class BString;

class TavString {
public:
    // The shared text record: one malloc'ed block holding the two header
    // words, capacity text bytes and a terminator.
    struct buffer {
        int32 capacity;  // text bytes the record can hold, terminator not counted
        int32 refs;      // strings holding the record; changed only atomically
        char chars[1];   // the text, then a NUL

        // Add or drop one holder; dropping the last one frees the block.
        // They take the record as an argument rather than being called on it
        // so that a null record is a well-defined no-op.
        static void addRef(buffer* record);
        static void remRef(buffer* record);
    };

    // Bytes in front of the text in a record.
    static constexpr int32 header_size = int32(offsetof(buffer, chars));
    // The longest text a string can hold: a whole record (header, text and
    // terminator) must still be measurable in an int32.
    static constexpr int32 max_length = INT32_MAX - header_size - 1;

    // Construction. A null text gives the null form; a negative length means
    // up to the first NUL. With copy true the string owns a new record of
    // exactly that capacity; with copy false it borrows the text, which must
    // outlive the string and all its copies.
    TavString();
    TavString(const TavString& other);
    TavString(const char* text, int32 length = -1, bool copy = true);
    TavString(const uchar* text, int32 length = -1, bool copy = true);
    explicit TavString(char c);
    TavString(const BString& string);
    // "%f" text of the value, however long it is.
    explicit TavString(float value);
    // Decimal text of value; the second argument has no effect.
    TavString(int32 value, int32 unused);
    ~TavString();

    // Assignment. Assigning a string to itself changes nothing.
    TavString& operator=(const TavString& other);
    TavString& operator=(const uchar* text);  // Set(text, -1)
    TavString& operator=(int32 value);        // decimal text

    // Copies length bytes of text (negative: up to the first NUL); a null
    // text gives the null form. Reuses the record when this string is its
    // only holder and it is large enough; never borrows.
    void Set(const uchar* text, int32 length);
    // With a text and copy true: a private copy of length bytes, as Set.
    // Otherwise releases the string and borrows text (null: null form).
    // There is no up-to-the-NUL form here; a negative length counts as 0.
    void ReadFrom(const char* text, int32 length, bool copy);
    void ReadFrom(const uchar* text, int32 length, bool copy);

    // Appends length bytes of text (negative: up to the first NUL). A null
    // text, or one whose first byte is NUL, appends nothing whatever the
    // length. The text may lie inside this string's own record.
    TavString& Append(const uchar* text, int32 length);

    // Copies of this string with the argument appended as by operator+=;
    // this string is unchanged. A text is appended up to its first NUL.
    TavString operator+(const TavString& other) const;
    TavString operator+(const uchar* text) const;
    TavString operator+(uchar c) const;
    TavString operator+(char c) const;  // the byte, not its number (see +=)
    TavString operator+(int32 value) const;

    // Makes the text writable and exactly length bytes long, keeping its
    // first bytes; returns the writable text. Written in place when this
    // string is the record's only holder and it is large enough (no
    // terminator is then written); otherwise a new record, of exactly length
    // bytes for a null or borrowed string and of length + max(length, 4)
    // when a record is replaced. Null, and no change, for a negative length,
    // one above max_length, or a failed allocation.
    char* ResizeString(int32 length);
    char* NewString(int32 length);  // the same as ResizeString
    // ResizeString and a terminator; grown bytes are not initialised.
    void SetLength(int32 length);
    // Room for size bytes counting a terminator (length size - 1 until
    // UnlockBuffer); a size of 0 or less keeps the current length.
    char* LockBuffer(int32 size);
    // Sets the length (negative: the bytes before the first NUL, at most
    // the current length) and writes a terminator after it.
    TavString& UnlockBuffer(int32 length = -1);
    // Releases the text: null form.
    void FreeString();

    // Reading. The text pointer is the record's chars, the lent text or null.
    const char* GetString() const { return text(); }
    operator const char*() const { return text(); }
    operator const uchar*() const { return reinterpret_cast<const uchar*>(text()); }
    // Byte index of the text; any index outside it reads as 0 (through temp).
    const uchar& operator[](int32 index) const;
    bool IsNull() const { return storage == nullptr; }
    // No text, or its first byte is NUL (whatever the length says).
    bool IsEmpty() const;
    // First / last index of the byte among the length bytes; -1 if none.
    int32 OffsetOf(uchar c) const;
    int32 ROffsetOf(uchar c) const;
    operator BString() const;
    // Editing that nothing in the system needs: both return the string as it
    // was.
    TavString& Insert(const TavString& text, int32 position);
    TavString& Replace(const TavString& text, int32 position, int32 count);

    // Observers, for callers and tests that need the form without poking at
    // the words: the text length; the record's capacity (-1 when the string
    // owns no record); whether it owns a record; the record's holder count
    // (0 when it owns none).
    int32 Length() const { return int32(length); }
    int32 Capacity() const;
    bool IsOwned() const { return owned != 0; }
    int32 RefCount() const;

    // Conversions. A null pointer for a flag or count is not written.
    // The text read as a number with strtol in the given base (0: the text
    // chooses); *ok tells whether the number ran to the end of the text or
    // to white space. A null string gives 0 and false. Only the length bytes
    // are read, and a value beyond int32 saturates.
    int32 AsInt(int32 base = 10, bool* ok = nullptr) const;
    // The same with strtod; when the number is valid, *decimals is the count
    // of bytes after its decimal point (0 without one).
    double AsDouble(bool* ok = nullptr, int32* decimals = nullptr) const;
    // Readable name of one byte: the control-character names below, "$ff",
    // or the byte itself. Names are borrowed from static text.
    static TavString CharToString(char c);
    // The names of all bytes, separated by single blanks. Owned, also for a
    // null or empty string (null only when no record can be allocated); a
    // text whose names would pass max_length gives the empty text.
    TavString AsSequence() const;

    // Comparisons, results exactly -1, 0 or +1.
    int Compare(const TavString& other) const;
    int Compare(const char* other) const;
    int ICompare(const TavString& other) const;
    int ICompare(const char* other) const;
    int NumCompare(const TavString& other) const;
    int NumCompare(const char* other) const;
    int INumCompare(const TavString& other) const;
    int INumCompare(const char* other) const;

    // The byte operator[] hands out for an index outside the text.
    static uchar temp;

    // Mnemonics of the control characters 0x00..0x20 (the space as "[]")
    // and 0x7f..0x9f; the one set of names in the system.
    static const char* const codes_00_20[33];
    static const char* const codes_7f_9f[33];

    // Where records come from. It is malloc; a test may point it at a
    // function that fails to see that nothing is written through a missing
    // record. Records are always released with free.
    static void* (*allocate)(size_t size);

private:
    buffer* record() const { return static_cast<buffer*>(storage); }
    const char* text() const;
    void release();
    void borrow(const char* text, int32 length);
    bool assignBytes(const void* bytes, int32 count);
    bool appendBytes(const void* bytes, int32 count);
    bool insideRecord(const void* bytes) const;
    bool resizesInPlace(int32 n) const;

    friend TavString& operator+=(TavString& string, const char* text);
    friend TavString& operator+=(TavString& string, uchar c);
    friend TavString& operator+=(TavString& string, char c);
    friend TavString& operator+=(TavString& string, const TavString& other);
    friend TavString& operator+=(TavString& string, int32 value);

    void* storage;
    uint32 length : 31;
    uint32 owned : 1;
};

// Appending in place. Each returns the string.
TavString& operator+=(TavString& string, const char* text);  // Append(text, -1)
TavString& operator+=(TavString& string, uchar c);           // one byte, NUL too
// One byte. Without this form a plain char would be promoted to int32 and
// append its decimal number ("97" for 'a').
TavString& operator+=(TavString& string, char c);
TavString& operator+=(TavString& string, const TavString& other);
TavString& operator+=(TavString& string, int32 value);       // decimal text

#endif
