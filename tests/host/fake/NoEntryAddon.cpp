// An image that is not an emulator add-on: it has no GetEmulatorAddon.
extern "C" __attribute__((visibility("default"))) int NotTheEntryPoint()
{
    return 1;
}
