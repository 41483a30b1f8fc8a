// Named moments of queueing and sending at which a test may have the process killed outright
// (SIGKILL), to show that nothing confirmed is lost and nothing is sent twice. Without the
// variable AZRM_TEST_KILL_AT naming the moment, nothing happens. "name:n" kills at the n-th
// time the moment is reached (a scenario passes the same moment for several items).
#pragma once

void KillPoint(const char* name);
