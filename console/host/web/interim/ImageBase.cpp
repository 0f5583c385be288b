// INTERIM: the linker of WebAssembly provides no symbol at the start of the program's image, which
// the fatal report's position is counted from; this one stands in until the image base is the
// host's to give. Code offsets in a module are not addresses in memory, so the positions it gives
// are offsets into the module less this object's address.
extern "C" const char __executable_start = 0;
