#pragma once

#include <gtest/gtest.h>

#include <string>

// Loads a configuration of the simulated units, opens the first device that
// discovery lists and checks that its serial is expectedSerial; the call log
// is emptied afterwards, so a test sees only its own calls.
testing::AssertionResult openFirstSimulatedUnit(const std::string& configuration, const char* expectedSerial,
                                                int* handle);
