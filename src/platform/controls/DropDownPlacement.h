#pragma once
// Where a combo box's list opens: right under its box, or right above it where the screen has
// no room below. Styles put the list over the box, and a borderless dialog can leave it far
// from its box; the list is placed from the box itself, just before it shows.

class QComboBox;

namespace platform {

void placeListUnderBox(QComboBox& combo);

}  // namespace platform
