#pragma once
// Key numbers as events and stored settings carry them (Windows virtual-key numbers).

// The number of a Qt key that every keyboard family agrees on: letters 65..90, digits
// 48..57, function keys 112.., Backspace, Tab, Enter, Shift, Control, Alt, Escape, space, the
// page, arrow, Home, End, Insert and Delete keys. 0 for the others (keypad and punctuation,
// which the controls number each in their own way).
int commonKeyCode(int qtKey);
