// The emulator interfaces that hosts drive, and the add-on records that a
// loadable emulator image describes itself with.
//
// Binary contract: hosts reach these operations by slot and the records by
// field, so both keep exactly this order.
#ifndef TAV_FRAMEWORK_EMULATOR_INTERFACE_H
#define TAV_FRAMEWORK_EMULATOR_INTERFACE_H

#include "platform/SupportDefs.h"
#include "platform/TavVector.h"

class BMessage;
class BView;
class TavTerminalExtension;
class TavTerminalInterface;

// Settings of a configurable object.
class TavConfigurableI {
public:
    virtual int32 GetConfiguration(BMessage* values) const = 0;
    virtual int32 PutConfiguration(const BMessage* values) = 0;
    virtual int32 Configure(TavVector<BView*>& views) = 0;

protected:
    ~TavConfigurableI() = default;
};

// One emulation type.
struct EmulationTypeInfo {
    int32 size;             // size of the record in bytes
    const char* name;       // short name, matched by the allocation function
    const char* long_name;  // display name
    const char* alias_of;   // name of the type this one is another name for; null for a primary type
};

class TavEmulatorInterface : public TavConfigurableI {
public:
    virtual ~TavEmulatorInterface() {}

    // 19980826 for every emulator.
    virtual int32 EmulatorVersion() { return 19980826; }
    virtual void AttachTerminal(TavTerminalInterface& terminal) = 0;
    virtual void Reset(bool hard) = 0;
    // The record of the emulation now in force.
    virtual const EmulationTypeInfo* EmulationType() const = 0;
    // Bytes received from the remote computer.
    virtual void EmulateToTTY(const uchar* data, size_t len) = 0;
    // Bytes for the remote computer.
    virtual void EmulateToRemote(const uchar* data, size_t len) = 0;
    // A key, mouse or resize message; true when the emulator handled it,
    // false when the host should act on it itself.
    virtual bool EmulateToRemote(BMessage* msg) = 0;
};

// The record that an emulator image describes itself with.
struct EmulatorAddon {
    int32 interface_version;
    const char* name;
    const char* vendor;
    const char* copyright;
    const char* build_date;  // as "Nov 30 2000"
    const char* build_time;  // as "20:20:09"
    int32 addon_version;
    const char* description;
    int32 (*count_emulations)();
    const EmulationTypeInfo* (*emulation_type)(int32 index);
    // The caller owns the new emulator and deletes it through its virtual destructor.
    TavEmulatorInterface* (*alloc_emulator)(const char* name, TavTerminalInterface& terminal);
};

// The interface version of a record that ends at alloc_emulator.
#define TAV_EMULATOR_INTERFACE_VERSION 1

// A record of interface_version TAV_EMULATOR_INTERFACE_EXTENDED or later is
// the first member of this one, and the fields after it follow. A host that
// knows only the first version reads no further than alloc_emulator.
struct EmulatorAddonExtended {
    EmulatorAddon base;
    // The same allocation for a host whose terminal offers the extension
    // (framework/TavTerminalExtension.h): the emulator uses it as far as the
    // terminal's ExtensionVersion() goes.
    TavEmulatorInterface* (*alloc_extended)(const char* name, TavTerminalExtension& terminal);
};

#define TAV_EMULATOR_INTERFACE_EXTENDED 2

// The one entry point a host looks up in an emulator image.
typedef const EmulatorAddon* (*GetEmulatorAddonFunc)();
#define TAV_EMULATOR_ADDON_ENTRY "GetEmulatorAddon"

#endif
