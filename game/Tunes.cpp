/*
 * Queues the tunes in the order in which they are heard.
 */
#include "game/Tunes.h"

#include "console/MusicPlayer.h"

void Tunes::play() {
    music_.play(FirstTune);
    music_.play(SecondTune);
}
