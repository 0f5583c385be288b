/*
 * Steps leave the script from the front: takePair removes a key but leaves an empty step in place,
 * so a caller that never waits stays stuck on it.
 */
#include "console/host/null/ScriptedKeySource.h"

void ScriptedKeySource::type(KeyPair key) { script_.emplace_back(key); }

void ScriptedKeySource::idle(int polls) {
    for (int i = 0; i < polls; ++i) script_.emplace_back(std::nullopt);
}

void ScriptedKeySource::queue(const std::vector<std::optional<KeyPair>>& steps) {
    script_.insert(script_.end(), steps.begin(), steps.end());
}

std::optional<KeyPair> ScriptedKeySource::takePair() {
    ++polls_;
    if (script_.empty() || !script_.front()) return std::nullopt;
    const KeyPair key = *script_.front();
    script_.pop_front();
    return key;
}

void ScriptedKeySource::waitUntil(std::int64_t deadlineNs) {
    (void)deadlineNs;
    // Noted before the pop: the wait that removes the last step does not yet count as used up.
    const bool usedUp = script_.empty();
    if (!usedUp) script_.pop_front();
    if (idle_) idle_();
    if (usedUp && usedUp_) usedUp_();
}
