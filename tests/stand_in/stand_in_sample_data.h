#pragma once

class StandInServer;

// The demo's in-memory state: every action built so far, answered with sample records. Each area adds
// its actions here through one function of its own.
void installStandInSampleData(StandInServer& server);
