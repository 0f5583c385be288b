#pragma once
// The game's one piece of music: two short tunes that always play together, one right after the
// other, in the background. The notation and the player are the console's.
#include <string_view>

class MusicPlayer;

class Tunes {
  public:
    static constexpr std::string_view FirstTune = "MBMLT80O0L4GCO1L8CCO0BAL4BO1L8CL4D";
    static constexpr std::string_view SecondTune = "MBMLT80O0L8Gl4CO1L8CCO0BAL4BO1L8CL4D";

    explicit Tunes(MusicPlayer& music) : music_(music) {}

    // Queues both tunes behind whatever still plays and returns at once.
    void play();

  private:
    MusicPlayer& music_;
};
