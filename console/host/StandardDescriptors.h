#pragma once
// The numbers 0, 1 and 2 kept for the standard streams the program was started with. A closed one
// is held by /dev/null, close-on-exec, so that nothing the program or a library it loads opens
// (a file, the terminal, a pipe, a sound server's socket) takes its number and receives what is
// meant for that stream, while a program started in this one's place finds it closed again; and
// each descriptor the host opens for itself is moved above them.
class StandardDescriptors {
  public:
    // The first descriptor that is not a standard stream's.
    static constexpr int FirstFree = 3;

    // Holds every one of 0, 1 and 2 that is closed. Once, before the host opens anything.
    static void holdClosed() noexcept;
    // The same open file at FirstFree or above, close-on-exec, the descriptor given closed; a
    // descriptor there already, or -1, comes back as it is. Async-signal-safe.
    static int aboveStandard(int fd) noexcept;
};
