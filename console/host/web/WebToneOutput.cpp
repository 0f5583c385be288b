/*
 * Keeps the page's audio queue filled a short lead ahead while the source sounds, or drives the
 * source's ticks by the clock when the page has no audio. The wait calls topUp, which picks one of
 * these ways and returns the time it wants to be called again, or Never. A change counter ties
 * this to awaitChange: it moves when the tone changes or ticks are delivered.
 */
#include "console/host/web/WebToneOutput.h"

#include <algorithm>

#include "console/MonotonicClock.h"
#include "console/Units.h"
#include "console/host/web/WebPage.h"

namespace {
constexpr std::int64_t NsPerMs = 1'000'000;
// A wait of the program's thread for a change looks again after this, whatever happened.
constexpr std::int64_t ProgramWaitLimitNs = 50 * NsPerMs;

// Whole seconds and the remainder are converted apart, because samples * 10^9 would overflow 64
// bits after a few days of sound. At 48000 a second, 72000 samples give 1 s plus 24000 * 10^9 /
// 48000 ns, 1.5 s in all.
std::int64_t durationNs(std::uint64_t samples, std::uint32_t rate) {
    return static_cast<std::int64_t>(samples / rate * NanosecondsPerSecond +
                                     samples % rate * NanosecondsPerSecond / rate);
}
}  // namespace

WebToneOutput::WebToneOutput(const MonotonicClock& clock, WebWait& wait)
    : clock_(clock), wait_(wait) {
    wait_.setTopUp(this);
}

WebToneOutput::~WebToneOutput() { wait_.setTopUp(nullptr); }

void WebToneOutput::connect(ToneSource* source) { source_ = source; }

void WebToneOutput::toneChanged() noexcept {
    ++changes_;
    // Samples rendered ahead would go on sounding after the tone stopped, so they are dropped. A
    // change to another tone keeps them, and the new one follows the queue.
    if (source_ != nullptr && !source_->toneState().sounding &&
        WebPage::audioState() == WebPage::AudioState::Ready) {
        WebPage::audioFlush();
    }
}

void WebToneOutput::awaitChange(std::uint32_t seen) {
    // The caller passes the count it last saw, so a change made before this call ends the wait
    // too.
    wait_.until(clock_.nowNs() + ProgramWaitLimitNs, [this, seen] { return changes_ != seen; });
}

void WebToneOutput::closeDevice() {
    if (WebPage::audioState() != WebPage::AudioState::Ready) return;
    WebPage::audioFlush();
    WebPage::audioClose();
    closed_ = true;
    // Marks the silence as begun, so that rest() does not idle a link already closed; an earlier
    // start of silence is kept.
    if (silentSinceNs_ == Never) silentSinceNs_ = clock_.nowNs();
}

std::int64_t WebToneOutput::topUp() {
    if (source_ == nullptr) return Never;
    switch (WebPage::audioState()) {
        case WebPage::AudioState::Locked:
            return Never;
        case WebPage::AudioState::Ready:
            return renderAhead(*source_);
        case WebPage::AudioState::Unavailable:
            return tickByClock(*source_);
    }
    return Never;
}

std::int64_t WebToneOutput::renderAhead(ToneSource& source) {
    if (!source.toneState().sounding) return rest();
    silentSinceNs_ = Never;
    closed_ = false;
    const std::uint32_t rate = WebPage::audioSampleRate();
    // The renderer is tied to one sample rate, so a link with another rate needs a new one.
    if (!renderer_ || renderer_->sampleRate() != rate) {
        renderer_.emplace(rate, ToneRenderer::Pace::Device);
    }
    const auto lead = static_cast<std::uint64_t>(LeadNs * rate / NanosecondsPerSecond);
    std::uint64_t queued = WebPage::audioQueued();
    if (queued < lead) {
        const auto count = static_cast<std::size_t>(lead - queued);
        // The stream's own time, counted in its samples: a late top-up never shortens a note.
        render(*renderer_, source, count, durationNs(streamSamples_, rate));
        streamSamples_ += count;
        WebPage::audioPush(buffer_.data(), count);
        queued = lead;
    }
    // The next call is due when the queue has drained to the lead less one period. Were the lead
    // 100 ms and the period 25 ms, a full queue would give 100 - 75 = 25 ms; a negative slack
    // counts as due now.
    const std::int64_t slackNs = durationNs(queued, rate) - (LeadNs - TopUpPeriodNs);
    return clock_.nowNs() + std::max<std::int64_t>(slackNs, 0);
}

// The link plays out what it has and rests; once silent for CloseAfterSilenceNs its context is
// closed.
std::int64_t WebToneOutput::rest() {
    const std::int64_t now = clock_.nowNs();
    // Never means that sound came last, so the link is told to idle once per silence, not at each
    // call.
    if (silentSinceNs_ == Never) {
        WebPage::audioIdle();
        silentSinceNs_ = now;
    }
    if (closed_) return Never;
    const std::int64_t closeAt = silentSinceNs_ + CloseAfterSilenceNs;
    if (now < closeAt) return closeAt;
    WebPage::audioClose();
    closed_ = true;
    return Never;
}

std::int64_t WebToneOutput::tickByClock(ToneSource& source) {
    const std::int64_t now = clock_.nowNs();
    if (!source.toneState().sounding) {
        // Dropping the ticker in silence makes the next sound start a new one, which has no pause
        // to catch up on.
        ticker_.reset();
        return Never;
    }
    if (!ticker_) ticker_.emplace();
    // Being paced by the clock, the ticker catches up on its ticks after a long gap.
    if (ticker_->look(source, now)) ++changes_;
    return now + ClockTicker::PeriodNs;
}

void WebToneOutput::render(ToneRenderer& renderer, ToneSource& source, std::size_t count,
                           std::int64_t ns) {
    buffer_.resize(count);
    const std::uint64_t ticksBefore = renderer.ticksDelivered();
    renderer.render(source, buffer_.data(), count, ns);
    // Only delivered ticks can have moved the source on, so samples alone do not wake a waiter.
    if (renderer.ticksDelivered() != ticksBefore) ++changes_;
}
