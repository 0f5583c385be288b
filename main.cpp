/*
 * Hands control to the game, which does not return here.
 */
#include "game/Game.h"

int main() { Game::run(); }
