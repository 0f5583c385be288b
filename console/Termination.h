#pragma once
// A request from outside to end the program, as the waits of the console's services see it: the
// signals port that notes the request, and the end to run when one is pending. Every wait looks
// for it before and after it waits, as the key poll and the music player look for the break mark;
// the end runs on the program's thread. The console builds one from its signals port and hands it
// to each service that waits; one built empty never ends anything (a service used on its own).
#include <functional>

class Signals;

class Termination {
  public:
    Termination() = default;
    // The end is the console's: it does not return while the console is started and not already
    // ending, and returns at once otherwise.
    Termination(const Signals& signals, std::function<void()> end);

    // Runs the end when the signals hold a request; returns at once otherwise.
    void check() const;

  private:
    const Signals* signals_ = nullptr;
    std::function<void()> end_;
};
