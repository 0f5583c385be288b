#pragma once
// A presentation that counts the presentations made, keeps the last grid and cursor it was handed,
// and answers whether anything changed and when it next changes by itself as the test sets it.
#include <cstdint>

#include "console/Presentation.h"

class CountingPresentation final : public Presentation {
  public:
    bool present(const ScreenGrid& presented, const Cursor& presentedCursor) override {
        ++count;
        grid = presented;
        cursor = presentedCursor;
        return changed;
    }
    std::int64_t nextChangeNs() override {
        ++nextChangeQuestions;
        return nextChange;
    }

    bool changed = false;
    std::int64_t nextChange = Never;
    int count = 0;
    int nextChangeQuestions = 0;
    ScreenGrid grid;
    Cursor cursor;
};
