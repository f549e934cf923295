// The status the process exits with: code anywhere may raise it when something
// went wrong that the operator has to hear of from the exit status (a check at
// start-up that failed, work that could not be finished at stop). The highest
// status raised wins; the engine loop reads it once start-up is done, and again
// once everything has shut down. Process-wide; atomic, so any thread may raise.
#pragma once

namespace VNExitStatus
{
void Raise(int Status);
// 0 until something is raised.
int Get();
// Tests: back to 0.
void Reset();
} // namespace VNExitStatus
