/*
 * Binds the program's calls to the page object's JavaScript methods and converts between C++ types
 * and the numbers that cross over. Most calls return at once; the wait, the loading of a piece of
 * the texts and the halt suspend the program while the browser runs on. Reading the texts joins
 * two of them: a plain copy first, a suspending load only when the copy fails.
 */
#include "console/host/web/WebPage.h"

#include <emscripten.h>

#include <algorithm>
#include <limits>

// Each body calls the page object that elephant-page.js hands to the module as Module.elephantPage.
// clang-format off
EM_ASYNC_JS(void, elephant_page_wait, (double deadlineMs), {
    await Module.elephantPage.wait(deadlineMs);
});
EM_JS(int, elephant_page_key_waiting, (), { return Module.elephantPage.keyWaiting(); });
// The page gets the event's address in the module's memory and writes the fields there itself.
EM_JS(int, elephant_page_take_key, (std::int32_t* out), { return Module.elephantPage.takeKey(out); });
EM_JS(int, elephant_page_take_break, (), { return Module.elephantPage.takeBreak(); });
EM_JS(void, elephant_page_settled, (), { Module.elephantPage.settled(); });
EM_JS(void, elephant_page_show_frame, (const std::uint8_t* rgba, int width, int height, int firstRow, int rowCount), {
    Module.elephantPage.showFrame(rgba, width, height, firstRow, rowCount);
});
EM_JS(int, elephant_page_audio_state, (), { return Module.elephantPage.audio.state(); });
EM_JS(int, elephant_page_audio_rate, (), { return Module.elephantPage.audio.sampleRate(); });
EM_JS(int, elephant_page_audio_queued, (), { return Module.elephantPage.audio.queued(); });
EM_JS(void, elephant_page_audio_push, (const float* samples, int count), {
    Module.elephantPage.audio.push(samples, count);
});
EM_JS(void, elephant_page_audio_flush, (), { Module.elephantPage.audio.flush(); });
EM_JS(void, elephant_page_audio_idle, (), { Module.elephantPage.audio.idle(); });
EM_JS(void, elephant_page_audio_close, (), { Module.elephantPage.audio.close(); });
// A double, since an int would end at 2 GiB less one byte.
EM_JS(double, elephant_page_texts_size, (), { return Module.elephantPage.texts.size(); });
EM_JS(int, elephant_page_texts_copy, (double offset, std::uint8_t* bytes, int count), {
    return Module.elephantPage.texts.copy(offset, bytes, count);
});
EM_ASYNC_JS(int, elephant_page_texts_load, (double offset), {
    return (await Module.elephantPage.texts.load(offset)) ? 1 : 0;
});
// Hours, minutes and seconds are folded into milliseconds: 13:05:02.250 gives ((13 * 60 + 5) * 60
// + 2) * 1000 + 250 = 47102250.
EM_JS(double, elephant_page_time_of_day, (), {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 + now.getMilliseconds();
});
EM_JS(void, elephant_page_ended, (int status), { Module.elephantPage.ended(status); });
// The promise has no way to resolve, so the await never ends.
EM_ASYNC_JS(void, elephant_page_halt, (), { await new Promise(() => {}); });
// clang-format on

namespace WebPage {
void wait(double deadlineMs) { elephant_page_wait(deadlineMs); }

bool keyWaiting() { return elephant_page_key_waiting() != 0; }

// The address of the first field stands for the whole event: the page fills four consecutive
// 32-bit integers from there, so the order of the fields in WebKeyEvent must match what it writes.
bool takeKey(WebKeyEvent& event) { return elephant_page_take_key(&event.usage) != 0; }

bool takeBreak() { return elephant_page_take_break() != 0; }

void settled() { elephant_page_settled(); }

void showFrame(const std::uint8_t* rgba, int width, int height, int firstRow, int rowCount) {
    elephant_page_show_frame(rgba, width, height, firstRow, rowCount);
}

// The page's numbers are cast unchecked, so they must stay equal to the enumerators' values.
AudioState audioState() { return static_cast<AudioState>(elephant_page_audio_state()); }

std::uint32_t audioSampleRate() { return static_cast<std::uint32_t>(elephant_page_audio_rate()); }

std::uint32_t audioQueued() { return static_cast<std::uint32_t>(elephant_page_audio_queued()); }

void audioPush(const float* samples, std::size_t count) {
    elephant_page_audio_push(samples, static_cast<int>(count));
}

void audioFlush() { elephant_page_audio_flush(); }

void audioIdle() { elephant_page_audio_idle(); }

void audioClose() { elephant_page_audio_close(); }

std::uint64_t textsSize() { return static_cast<std::uint64_t>(elephant_page_texts_size()); }

std::int64_t readTexts(std::uint64_t offset, std::uint8_t* bytes, std::size_t count) {
    // The page hands over at most what fits an int at once; fewer bytes than asked are a read.
    const int asked =
        static_cast<int>(std::min<std::size_t>(count, std::numeric_limits<int>::max()));
    // Offsets are exact as doubles up to 2^53, past any file a browser hands over.
    const auto at = static_cast<double>(offset);
    // A negative result means the bytes are not at hand; 0 is the end of the texts and starts no
    // load.
    int copied = elephant_page_texts_copy(at, bytes, asked);
    // The bytes there are not on hand: the page reads the piece of the file that holds them.
    if (copied < 0 && elephant_page_texts_load(at) != 0) {
        // Tried once more and no further. If the load failed, or this copy does too, the negative
        // count goes back to the caller as a failed read.
        copied = elephant_page_texts_copy(at, bytes, asked);
    }
    return copied;
}

double localTimeOfDayMs() { return elephant_page_time_of_day(); }

void ended(int status) { elephant_page_ended(status); }

void halt() {
    // The loop keeps the promise of [[noreturn]]: control could not leave even if the suspended
    // call came back.
    for (;;) elephant_page_halt();
}
}  // namespace WebPage
