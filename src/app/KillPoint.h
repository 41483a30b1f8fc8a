// Named moments of queueing and sending at which a test may have the process killed outright
// (SIGKILL), to show that nothing confirmed is lost and nothing is sent twice. Without the
// variable AZRM_TEST_KILL_AT naming the moment, nothing happens.
#pragma once

void KillPoint(const char* name);
