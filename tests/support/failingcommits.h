#pragma once

#include "common/xmlfile.h"

// Every atomic write's commit is refused for the life of the object, as a
// system that cannot put the written copy in place would refuse it (the test
// main also lifts the refusal at every test start).
class FailingCommits {
public:
    FailingCommits() { setCommitsFailForTesting(true); }
    ~FailingCommits() { setCommitsFailForTesting(false); }
    FailingCommits(const FailingCommits&) = delete;
    FailingCommits& operator=(const FailingCommits&) = delete;
};
