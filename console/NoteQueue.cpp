#include "console/NoteQueue.h"

namespace {
// An entry's four bytes, duration first, as one ring slot.
std::uint32_t pack(NoteEntry entry) {
    return static_cast<std::uint32_t>(entry.duration) << 16 | entry.divisor;
}

NoteEntry unpack(std::uint32_t slot) {
    return NoteEntry{static_cast<std::uint16_t>(slot >> 16), static_cast<std::uint16_t>(slot)};
}
}  // namespace

NoteQueue::Fill NoteQueue::append(Fill fill, NoteEntry entry) {
    const auto position = static_cast<std::uint8_t>(fill.read + fill.count);
    // Published by the release of the state word that carries the returned fill.
    slots_[position].store(pack(entry), std::memory_order_relaxed);
    ++fill.count;
    return fill;
}

NoteEntry NoteQueue::front(Fill fill) const {
    return unpack(slots_[fill.read].load(std::memory_order_relaxed));
}

NoteQueue::Fill NoteQueue::dropFront(Fill fill) {
    ++fill.read;
    --fill.count;
    return fill;
}

NoteQueue::Fill NoteQueue::idle(Fill fill) {
    fill.count = 0;
    fill.background = false;
    return fill;
}
