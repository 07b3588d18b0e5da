#pragma once
// A current task for form tests: it records the lock flags a form sets and does nothing else.

#include "uTaskContext.h"

#include <vector>

namespace testsupport {

class RecordingTask : public TTaskContext {
public:
    void LockCommands(int flag) override { locks.push_back(flag); }
    void SaveSettings() override {}
    void UpdateCommandStates(int) override {}
    std::vector<int> locks;
};

} // namespace testsupport
