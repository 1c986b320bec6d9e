// The shipped program's start-up and shut-down entries as the dynamic
// loader calls them (DT_INIT and DT_FINI, set at link time in
// hosts/sdl/CMakeLists.txt). The C library's own _init and _fini on Debian 12
// are built without control-flow protection: they would break it for the
// whole program, so the loader calls these instead, compiled as the rest of
// the program is, marked as the targets of indirect calls. They have nothing
// to do: constructors run from the init array either way.
extern "C" {
__attribute__((used)) void velmor_elf_init() {}
__attribute__((used)) void velmor_elf_fini() {}
}
