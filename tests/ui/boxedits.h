#pragma once
// Edits of the entry box made from outside the keyboard, for the tables of the
// box's tests and of its accessible text's tests. A row names the edit with
// "how":
//   "contents"  the whole text replaced, as a reader's SetTextContents does
//   "insert", "replace", "delete"  through the accessible editable-text
//               interface, at from (and to)
//   "value"     the accessible value set
//   "setText"   the program's own setText
//   "paste"     the text put on the clipboard, then pasted with Shift+Insert as a
//               player does
//   "commit"    an input method's commit of the text, asking to replace the to
//               characters from the caret's offset from (both 0 for a plain commit)
//   "preedit"   an input method's composition of the text, committing nothing

#include "entrybox.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QTest>

// The columns of such a table: the text before, the edit, and the text after.
inline void addBoxEditColumns()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
}

// One row of such a table, fetched in the test function.
struct BoxEdit {
    QString before;
    QString how;
    int from;
    int to;
    QString text;
    QString after;
};

inline BoxEdit fetchBoxEdit()
{
    QFETCH(QString, before);
    QFETCH(QString, how);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, text);
    QFETCH(QString, after);
    return {before, how, from, to, text, after};
}

// Makes the edit; false if the box has no editable-text interface to make it with.
inline bool editBox(EntryBox *box, const QString &how, int from, int to, const QString &text)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
    QAccessibleEditableTextInterface *edit = iface ? iface->editableTextInterface() : nullptr;
    if (!edit)
        return false;
    if (how == u"contents")
        edit->replaceText(0, iface->textInterface()->characterCount(), text);
    else if (how == u"insert")
        edit->insertText(from, text);
    else if (how == u"replace")
        edit->replaceText(from, to, text);
    else if (how == u"delete")
        edit->deleteText(from, to);
    else if (how == u"value")
        iface->setText(QAccessible::Value, text);
    else if (how == u"setText")
        box->setText(text);
    else if (how == u"paste") {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (how == u"commit") {
        QInputMethodEvent event;
        event.setCommitString(text, from, to);
        QCoreApplication::sendEvent(box, &event);
    } else if (how == u"preedit") {
        QInputMethodEvent event(text, {});
        QCoreApplication::sendEvent(box, &event);
    } else {
        return false;
    }
    return true;
}
