#pragma once
// The calls from the program into the page's JavaScript (elephant-page.js), the one place that
// names them: the wait that yields to the browser, the key events, the frame on the canvas, the
// audio link, the texts file and the end. What each side does with them is the caller's and the
// page's business.
#include <cstddef>
#include <cstdint>

#include "console/host/web/WebKeyEvent.h"

namespace WebPage {
// Yields to the browser until the page's clock (performance.now, milliseconds) reaches deadlineMs,
// or earlier when a key event, a break, the first gesture or the audio link wakes the program.
void wait(double deadlineMs);

// True while a key event waits in the page's queue.
bool keyWaiting();
// Takes the oldest key event; false when none waits.
bool takeKey(WebKeyEvent& event);
// True once after Ctrl-C or Ctrl-Break was pressed (they never come as key events).
bool takeBreak();

// The screen has settled: after a pass that changed nothing the program waits for a key, its
// clock's next text, the cursor's blink or a break. The page's tests wait for it between keys.
void settled();

// Puts rows [firstRow, firstRow + rowCount) of the RGBA frame (width × height pixels, 4 bytes a
// pixel, rows top down, no padding) on the canvas. The frame stays where it is in memory.
void showFrame(const std::uint8_t* rgba, int width, int height, int firstRow, int rowCount);

enum class AudioState { Locked = 0, Ready = 1, Unavailable = 2 };
// Locked until the first gesture has started the audio link; Unavailable when the page has none.
AudioState audioState();
// The samples a second of the audio link; meaningful once Ready.
std::uint32_t audioSampleRate();
// Samples handed over and not yet played.
std::uint32_t audioQueued();
// Hands samples over, to be played after those already queued.
void audioPush(const float* samples, std::size_t count);
// Drops every queued sample at once.
void audioFlush();
// Nothing more will be pushed for now: the link may rest once its queue has run out.
void audioIdle();
// Closes the link's audio context, so that a silent page keeps no audio thread awake; the next
// push opens a new one (the page has had its gesture by then) and plays from its first sample.
void audioClose();

// The size in bytes of the texts the page holds as the working folder's texts file.
std::uint64_t textsSize();
// Copies up to count bytes of those texts, from offset on, into bytes: the count copied (0 at their
// end), or -1 when the page could not read them. May yield to the browser while the page reads
// the next piece of a file.
std::int64_t readTexts(std::uint64_t offset, std::uint8_t* bytes, std::size_t count);

// Milliseconds since the local midnight by the browser's clock and time zone, 0 to a day less one.
double localTimeOfDayMs();

// The program has ended with this status; the page keeps its last frame.
void ended(int status);
// Suspends the program for good: the wait never resumes, and the page lets the module go.
[[noreturn]] void halt();
}  // namespace WebPage
