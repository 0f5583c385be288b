#pragma once
// The rule of the host's objects that signal handlers reach through one pointer: one lives at a
// time. claim() takes the one place for an object and release() gives it back; a claim while
// another object holds it is a programming error, reported on the standard error before an abort.
#include <atomic>

class SoleInstance {
  public:
    template <typename T>
    static void claim(std::atomic<T*>& slot, T* object, const char* kind) noexcept {
        T* none = nullptr;
        if (!slot.compare_exchange_strong(none, object)) secondOne(kind);
    }
    template <typename T>
    static void release(std::atomic<T*>& slot, T* object) noexcept {
        slot.compare_exchange_strong(object, nullptr);
    }

  private:
    [[noreturn]] static void secondOne(const char* kind) noexcept;
};
