#pragma once
// The moment a diagram first shows a net on screen, for the start-up benchmark
// (bench/startup-process.sh): when PROCYRA_PAINT_MARK names a file, the first paint of the
// diagram's viewport with at least one node in it writes the time, in milliseconds since the
// epoch, into that file. Without the variable nothing is watched.

class DiagramControl;

void markFirstNetPaint(DiagramControl* diagram);
