#pragma once
// A terminal in memory: it records every write, answers reads from a script of input chunks, and
// reports the size and redraw request a test sets. It counts the mode changes it is asked for.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/Terminal.h"

class FakeTerminal final : public Terminal {
  public:
    // Called at the start of every readInput with its deadline, before a chunk is taken, so a test
    // can move a fake clock or queue more input there.
    using ReadHook = std::function<void(std::int64_t deadlineNs)>;

    void enterProgramMode() override;
    void restore() override;
    void write(std::string_view bytes) override;
    TerminalSize size() override { return size_; }
    TerminalCharset charset() const override { return charset_; }
    bool takeRedrawRequest() override;
    // Returns the next queued chunk, or nothing when none is queued; never waits.
    std::string readInput(std::int64_t deadlineNs) override;

    // Every byte written so far, across all writes.
    const std::string& written() const { return written_; }
    // The bytes written since the last take, then forgets them.
    std::string takeWritten();
    int writeCount() const { return writeCount_; }

    void setSize(int rows, int columns) { size_ = TerminalSize{rows, columns}; }
    // Takes effect for a display built after it.
    void setCharset(TerminalCharset charset) { charset_ = charset; }
    // The next takeRedrawRequest answers true, once.
    void requestRedraw() { redrawRequested_ = true; }

    // One chunk is returned per readInput call, in order.
    void queueInput(std::string chunk) { input_.push_back(std::move(chunk)); }
    std::size_t pendingInput() const { return input_.size(); }
    void setReadHook(ReadHook hook) { readHook_ = std::move(hook); }
    // The deadlines of every readInput call so far.
    const std::vector<std::int64_t>& readDeadlines() const { return readDeadlines_; }

    int enterCount() const { return enterCount_; }
    int restoreCount() const { return restoreCount_; }
    bool inProgramMode() const { return inProgramMode_; }

  private:
    std::string written_;
    std::size_t takenUpTo_ = 0;
    int writeCount_ = 0;
    TerminalSize size_;
    TerminalCharset charset_ = TerminalCharset::Utf8;
    bool redrawRequested_ = false;
    std::deque<std::string> input_;
    ReadHook readHook_;
    std::vector<std::int64_t> readDeadlines_;
    int enterCount_ = 0;
    int restoreCount_ = 0;
    bool inProgramMode_ = false;
};
