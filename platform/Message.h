// A message: a 32-bit code and typed, named fields.
//
// Hosts build key, mouse and resize messages with the Add functions; the
// emulators read them with the Find functions. A Find for a field that is
// missing (or has another type) returns an error and leaves the caller's
// variable untouched, so the caller's default stays in place.
#ifndef TAV_PLATFORM_MESSAGE_H
#define TAV_PLATFORM_MESSAGE_H

#include "InterfaceDefs.h"
#include "Point.h"
#include "SupportDefs.h"

class TAV_EXPORT BMessage {
public:
    uint32 what;

    BMessage();
    explicit BMessage(uint32 what);
    BMessage(const BMessage& other);
    BMessage& operator=(const BMessage& other);
    ~BMessage();

    status_t AddInt32(const char* name, int32 value);
    status_t AddString(const char* name, const char* string);
    status_t AddPoint(const char* name, BPoint point);

    // Each reads the first field of that name; B_NAME_NOT_FOUND when there is
    // none, B_BAD_TYPE when it holds another type, B_BAD_VALUE for a null
    // name or out-pointer. The out-value changes only on B_OK.
    status_t FindInt32(const char* name, int32* value) const;
    status_t FindString(const char* name, const char** string) const;
    status_t FindPoint(const char* name, BPoint* point) const;

    bool HasField(const char* name) const;
    int32 CountFields() const;
    void MakeEmpty();

private:
    struct Field;
    struct Fields;

    const Field* find(const char* name, uint32 type, status_t* status) const;
    status_t add(const char* name, Field&& field);

    Fields* fields;
};

#endif
