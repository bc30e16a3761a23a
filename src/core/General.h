#pragma once
// The module General: shared procedures of every subsystem.

namespace General {
// Start-up: runs the program and returns its exit code.
int Main(int argc, char** argv);
}  // namespace General
