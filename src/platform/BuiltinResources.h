#pragma once
// The data compiled into the program (share/builtin.qrc): built-in templates and the shipped
// settings defaults. The resources sit in a static library, so they are registered on first
// use rather than by a static initialiser the linker may drop.

void initBuiltinResources();
