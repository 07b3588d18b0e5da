// A task library that lacks most exports: the host must refuse it and name what is missing.

extern "C" {
int GetInterfaceVersion() { return 0; }
void* CreateGevTask(void*, void*, void*) { return nullptr; }
}
