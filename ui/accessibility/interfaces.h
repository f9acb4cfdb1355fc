#pragma once
// Our widgets' own accessible interfaces, one file each in this folder. A
// widget's constructor calls its install function: from then on screen readers
// see every widget of that class through the interface (accessiblefactory.h).
// The message box's interface, which makes the box a dialog to screen readers,
// stays beside the box's class, private to messagebox.cpp.

namespace ui {

// The history board as a table of its printed rows, each cell the value shown
// there, and its caption as the table's column headers (boardaccessible.cpp).
void installBoardAccessible();
void installBoardHeaderAccessible();

// The clock panel as a read-only text, the time shown in words
// (clockaccessible.cpp).
void installClockAccessible();

// The guess entry box as an editable text whose every edit is checked
// (entryaccessible.cpp).
void installEntryBoxAccessible();

// The message log as a list of one item per line (logaccessible.cpp).
void installLogAccessible();

// The splash window's logo as a picture named by the drawing's title
// (logoaccessible.cpp).
void installLogoAccessible();

} // namespace ui
