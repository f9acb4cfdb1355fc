#pragma once
// The guess entry box Text1: at most four characters, and only the ten digits
// get in. Every typed character goes through Text1_KeyPress first, with the
// character code of the classic keyboard model (Backspace 8, Enter 13, Escape 27,
// Ctrl+letter 1..26); keys that make no character keep their editing effect.
// The box takes no input method: it tells IBus, fcitx and the like that it does
// not compose text, so they hand it plain key events, and the digits a player
// types with Zhuyin on, in an input method's English mode or on the keypad reach
// Text1_KeyPress like any typed character. Text an input method commits all the
// same is typed through Text1_KeyPress character by character; what it composes
// is never shown.
// A paste the box would refuse (from the context menu, a paste key or a middle
// click) is refused before QLineEdit acts on it, so nothing tells of it.
// Whatever else changes the text (Undo and Redo, setText, a screen reader's
// edits) is refused by the box's validator unless it leaves 0 to 4 ASCII digits.
// Screen readers read and edit the box through an accessible interface of its
// own (accessibility/entryaccessible.cpp), which checks every offset they send,
// makes only the edits that leave 0 to 4 ASCII digits, tells of no change it did
// not make, and changes nothing while a modal box keeps the mouse and the
// keyboard away from the box.

#include <QClipboard>
#include <QLineEdit>

#include <cstdint>

class QKeyEvent;

class EntryBox : public QLineEdit {
    Q_OBJECT
public:
    explicit EntryBox(QWidget *parent = nullptr);

    // The code a key event types in the classic keyboard model, or -1 when the key
    // types no character there (arrows, Home, End, Delete, Tab, function keys...).
    static int keyAsciiOf(const QKeyEvent *event);

    // Whether the box may hold the text: 0 to 4 ASCII digits.
    static bool isDigitsOnly(const QString &text);

    // Lets the ten digits through; sets KeyAscii to 0 for every other character.
    static void Text1_KeyPress(std::int16_t &KeyAscii);
    // Selects the whole text, so the next digit typed replaces it. Runs when the
    // focus really moves into the box (Tab, Shift+Tab, a click, the window's first
    // showing), not when it only comes back after a menu or another window closed.
    void Text1_GotFocus();

    // Qt::ImEnabled is false; every other query is QLineEdit's.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The focus came with a mouse press that has not been released yet.
    bool m_focusClick = false;
    void dropSelectionOutsideText();
    // Whether QLineEdit, pasting the clipboard's text of that mode where the caret
    // stands, in place of the selection unless dropSelection, would leave only
    // digits in the box.
    bool pasteKeepsDigits(QClipboard::Mode mode, bool dropSelection) const;
    // How many characters an insertion at the caret keeps, in place of the
    // selection if replacingSelection: QLineEdit drops what goes beyond the limit.
    qsizetype room(bool replacingSelection) const;
};
