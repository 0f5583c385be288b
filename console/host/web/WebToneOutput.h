#pragma once
// The tone output on the page's audio link. The program's thread renders the source's tone and
// delivers its ticks through a ToneRenderer, a quarter of a second ahead of what the link plays,
// topping the link's queue up in every wait; so a page busy for a tenth of a second cuts no note,
// and a page busy for longer delays the tune rather than skipping any of it. The ticks count the
// samples, from the first sample of each start. Until the first gesture the ticks are held, so the
// tunes start with it; without audio the ticks follow the monotonic clock, silently. After
// ToneOutput::CloseAfterSilenceNs of silence the link's context is closed; the next tone's samples
// open a new one, the ticks waiting for it, so its first note keeps its length.
#include <cstdint>
#include <optional>
#include <vector>

#include "console/ToneOutput.h"
#include "console/host/web/WebWait.h"
#include "console/sound/ClockTicker.h"
#include "console/sound/ToneRenderer.h"

class MonotonicClock;

class WebToneOutput final : public ToneOutput, public WebWait::TopUp {
  public:
    // How far the rendered samples run ahead of the link, and how often the queue is topped up.
    static constexpr std::int64_t LeadNs = 250'000'000;
    static constexpr std::int64_t TopUpPeriodNs = 50'000'000;

    // Registers itself as the wait's top-up.
    WebToneOutput(const MonotonicClock& clock, WebWait& wait);
    ~WebToneOutput() override;
    WebToneOutput(const WebToneOutput&) = delete;
    WebToneOutput& operator=(const WebToneOutput&) = delete;

    void connect(ToneSource* source) override;
    // A stop drops the samples queued ahead, so that the silence is immediate.
    void toneChanged() noexcept override;
    std::uint32_t changeCount() const noexcept override { return changes_; }
    // Waits through the page's wait, which tops the samples up and so delivers the ticks.
    void awaitChange(std::uint32_t seen) override;
    // The samples queued ahead are dropped and the link's context closed; a source that sounds on
    // is rendered into a new one at the next top-up.
    void closeDevice() override;

    std::int64_t topUp() override;

  private:
    std::int64_t renderAhead(ToneSource& source);
    std::int64_t rest();
    std::int64_t tickByClock(ToneSource& source);
    void render(ToneRenderer& renderer, ToneSource& source, std::size_t count, std::int64_t ns);

    const MonotonicClock& clock_;
    WebWait& wait_;
    ToneSource* source_ = nullptr;
    std::uint32_t changes_ = 0;
    // Since when the source has been silent (Never while it sounds), and whether the link's
    // context has been closed since.
    std::int64_t silentSinceNs_ = Never;
    bool closed_ = false;
    // The link's stream, whose samples are the ticks' clock.
    std::optional<ToneRenderer> renderer_;
    std::uint64_t streamSamples_ = 0;
    // Without audio: the silent stream paced by the monotonic clock.
    std::optional<ClockTicker> ticker_;
    std::vector<float> buffer_;
};
