/*
 * Keeps a message's fields in a heap-allocated vector, in the order they were added. The typed Add
 * functions build a Field without a name and pass it to add, which checks and fills in the name.
 * The typed Find functions share find, a linear search that reports its result through a status.
 */
#include "Message.h"

#include <string>
#include <utility>
#include <vector>

// Only the value member that matches type carries data; the others stay zero or empty.
struct BMessage::Field {
    std::string name;
    uint32 type;
    int32 int32Value;
    std::string stringValue;
    BPoint pointValue;
};

struct BMessage::Fields {
    std::vector<Field> list;
};

BMessage::BMessage() : what(0), fields(new Fields) {}

BMessage::BMessage(uint32 code) : what(code), fields(new Fields) {}

// Copies the whole list, so each message owns its Fields and the destructor deletes it once.
BMessage::BMessage(const BMessage& other) : what(other.what), fields(new Fields(*other.fields)) {}

BMessage& BMessage::operator=(const BMessage& other)
{
    if (this != &other) {
        what = other.what;
        *fields = *other.fields;
    }
    return *this;
}

BMessage::~BMessage()
{
    delete fields;
}

status_t BMessage::add(const char* name, Field&& field)
{
    if (name == nullptr)
        return B_BAD_VALUE;
    field.name = name;
    // A repeated name is appended, not replaced: after adding "x" as 1 and then 2, CountFields
    // gives 2 but FindInt32 still reads 1.
    fields->list.push_back(std::move(field));
    return B_OK;
}

status_t BMessage::AddInt32(const char* name, int32 value)
{
    return add(name, Field{std::string(), B_INT32_TYPE, value, std::string(), BPoint()});
}

status_t BMessage::AddString(const char* name, const char* string)
{
    if (string == nullptr)
        return B_BAD_VALUE;
    return add(name, Field{std::string(), B_STRING_TYPE, 0, std::string(string), BPoint()});
}

status_t BMessage::AddPoint(const char* name, BPoint point)
{
    return add(name, Field{std::string(), B_POINT_TYPE, 0, std::string(), point});
}

const BMessage::Field* BMessage::find(const char* name, uint32 type, status_t* status) const
{
    if (name == nullptr) {
        *status = B_BAD_VALUE;
        return nullptr;
    }
    for (const Field& field : fields->list) {
        if (field.name == name) {
            // The first match by name decides, even if a later field of that name has the wanted
            // type.
            if (field.type != type) {
                *status = B_BAD_TYPE;
                return nullptr;
            }
            *status = B_OK;
            return &field;
        }
    }
    *status = B_NAME_NOT_FOUND;
    return nullptr;
}

status_t BMessage::FindInt32(const char* name, int32* value) const
{
    if (value == nullptr)
        return B_BAD_VALUE;
    // Needs no initial value, as find sets it on every path.
    status_t status;
    if (const Field* field = find(name, B_INT32_TYPE, &status))
        *value = field->int32Value;
    return status;
}

status_t BMessage::FindString(const char* name, const char** string) const
{
    if (string == nullptr)
        return B_BAD_VALUE;
    status_t status;
    // The pointer refers to the message's own storage: MakeEmpty, assignment, destruction or a
    // later Add that regrows the vector can invalidate it.
    if (const Field* field = find(name, B_STRING_TYPE, &status))
        *string = field->stringValue.c_str();
    return status;
}

status_t BMessage::FindPoint(const char* name, BPoint* point) const
{
    if (point == nullptr)
        return B_BAD_VALUE;
    status_t status;
    if (const Field* field = find(name, B_POINT_TYPE, &status))
        *point = field->pointValue;
    return status;
}

bool BMessage::HasField(const char* name) const
{
    if (name == nullptr)
        return false;
    for (const Field& field : fields->list)
        if (field.name == name)
            return true;
    return false;
}

int32 BMessage::CountFields() const
{
    return int32(fields->list.size());
}

void BMessage::MakeEmpty()
{
    fields->list.clear();
}
