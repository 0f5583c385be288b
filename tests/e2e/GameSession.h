#pragma once
// The end-to-end tests' waits and checks on a game run: each reports, when the screen does not
// come out as expected, which rows differ and how the terminal looks. They look for the board at
// its place in the terminal (BoardPlace.h), and for nothing beside it.
#include <gtest/gtest.h>

#include <chrono>
#include <string_view>
#include <vector>

#include "tests/e2e/BoardPlace.h"
#include "tests/e2e/GameFixture.h"
#include "tests/e2e/HerdModel.h"
#include "tests/e2e/PtySession.h"
#include "tests/e2e/ScreenModel.h"

// Waits until the terminal shows the screen at the board's place and nothing beside it (the spans,
// board cells, not compared), or as many of its first rows as a shorter terminal has; on failure
// says which rows differ and how the terminal looks.
::testing::AssertionResult showsScreen(
    PtySession& session, const std::vector<std::string>& expected,
    const std::vector<CellSpan>& ignored = {},
    std::chrono::milliseconds timeout = PtySession::DefaultTimeout);
// Waits for the round's playfield as the model has it; the timer's cells must hold a time.
::testing::AssertionResult showsPlayfield(PtySession& session, const HerdModel& model);
// True when the timer's cells show this text.
bool timerReads(const PtySession& session, std::string_view time);
// Waits for the program to end; success when it ended with status 0.
::testing::AssertionResult endsWithStatusZero(PtySession& session);
// True when the row begins with the message, " at address " and a position of the form XXXX:XXXX
// in upper-case hexadecimal digits, as a fatal report writes it.
bool isReport(std::string_view row, std::string_view message);
// The first of the board's rows that begins with the text, or 0.
int rowStartingWith(const PtySession& session, std::string_view text);
// Starts the game on the fixture and takes it past the title screen into its first round.
::testing::AssertionResult startRound(PtySession& session, const TextLinesFixture& texts);
