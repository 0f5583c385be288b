/*
 * Lets several threads use the tone source while another replaces it, without a lock. render() and
 * state() raise users_ before they load source_ and lower it after their last use of the pointer;
 * connect() stores the new pointer first and then yields until users_ is zero.
 */
#include "console/host/sdl/ToneFeed.h"

#include <cstring>
#include <thread>

#include "console/sound/ToneRenderer.h"

void ToneFeed::connect(ToneSource* source) {
    // A reader counted too late for the loop below to see loads source_ later still, and so gets
    // the new pointer; this rests on the single order of the seq_cst operations.
    source_.store(source, std::memory_order_seq_cst);
    while (users_.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
    control.step();
}

void ToneFeed::render(ToneRenderer& renderer, float* out, std::size_t count,
                      std::int64_t nowNs) noexcept {
    users_.fetch_add(1, std::memory_order_seq_cst);
    ToneSource* current = source_.load(std::memory_order_seq_cst);
    if (current == nullptr) {
        std::memset(out, 0, count * sizeof(float));
    } else {
        const std::uint64_t ticksBefore = renderer.ticksDelivered();
        const std::uint64_t underrunsBefore = renderer.underruns();
        ticking_.store(&renderer, std::memory_order_relaxed);
        renderer.render(*current, out, count, nowNs);
        // Adds one for a render with underruns, however many the renderer counted in it.
        if (renderer.underruns() != underrunsBefore)
            underruns_.fetch_add(1, std::memory_order_relaxed);
        if (renderer.ticksDelivered() != ticksBefore) changes.step();
        if (!current->toneState().sounding &&
            !idleReported_.exchange(true, std::memory_order_seq_cst))
            control.step();
    }
    users_.fetch_sub(1, std::memory_order_seq_cst);
}

ToneState ToneFeed::state() noexcept {
    users_.fetch_add(1, std::memory_order_seq_cst);
    ToneSource* current = source_.load(std::memory_order_seq_cst);
    const ToneState result = current != nullptr ? current->toneState() : ToneState{};
    users_.fetch_sub(1, std::memory_order_seq_cst);
    return result;
}

void ToneFeed::toneChanged() noexcept {
    changes.step();
    control.step();
}
