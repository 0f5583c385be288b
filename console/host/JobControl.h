#pragma once
// Whether anybody can resume the program once it has stopped. Only a process of the program's own
// session that stands outside its process group (the job-control shell that started it as a job)
// can send the continue; where the program leads its own session (a terminal window, tmux or ssh
// started it directly) or its process group is orphaned, nobody can, and the kernel even discards
// the stop. Ctrl-Z is taken only where the answer is yes.
class JobControl {
  public:
    // Walks up from the program's parent through the members of its process group: yes at the
    // first ancestor that is in the program's session but in another group, no when the program
    // leads its session or the walk leaves the session first. Where the host cannot tell (no
    // /proc, a parent outside the process namespace), yes, so that the stop is taken as a shell
    // expects. Async-signal-safe: system calls and reads of /proc only.
    static bool stopCanBeResumed() noexcept;
};
