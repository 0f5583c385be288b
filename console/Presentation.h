#pragma once
// Whatever must reach the display before the program waits for anything (a key, the next frame,
// room in the note queue, the end of a note, the end of the program).

class Presentation {
public:
    virtual ~Presentation() = default;
    // Sends what changed since the last presentation; true when anything had changed.
    virtual bool present() = 0;
};

// For tests and for code that runs with no display.
class NoPresentation final : public Presentation {
public:
    bool present() override { return false; }
};
