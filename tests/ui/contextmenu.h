#pragma once
// Opens a widget's context menu the way a right click does, and chooses its
// entries with the mouse, as a player would.

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

// Sends the context-menu event of a right click at pos; the menu that popped up,
// or nullptr. The pointer goes to pos first, as for a real right click: a menu
// takes the pointer's position when it pops up to tell a click on one of its
// entries from the release of the click that opened it.
inline QMenu *openContextMenu(QWidget *widget, QPoint pos)
{
    QTest::mouseMove(widget, pos);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QCoreApplication::sendEvent(widget, &event);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// The menu's entry with the given QLineEdit label (untranslated, e.g. "&Paste"),
// or nullptr.
inline QAction *lineEditEntry(QMenu *menu, const char *label)
{
    const QString wanted = QCoreApplication::translate("QLineEdit", label);
    for (QAction *action : menu->actions())
        if (!action->isSeparator() && action->text().startsWith(wanted))
            return action;
    return nullptr;
}

// Closes the menu if it is still open; it deletes itself.
inline void closeMenu(QMenu *menu)
{
    if (menu->isVisible())
        menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Moves the pointer onto the entry and clicks it, as a player does; the menu
// closes and is deleted. Whether the entry was triggered: a menu ignores a click
// where the pointer has not moved since it popped up (Qt 6.8 on press and
// release, Qt 6.4 on neither), so a click without the move does nothing there.
inline bool clickEntry(QMenu *menu, QAction *action)
{
    bool triggered = false;
    const QMetaObject::Connection watch =
        QObject::connect(action, &QAction::triggered, [&triggered] { triggered = true; });
    const QPoint centre = menu->actionGeometry(action).center();
    QTest::mouseMove(menu, centre);
    QTest::mouseClick(menu, Qt::LeftButton, {}, centre);
    QObject::disconnect(watch);
    closeMenu(menu);
    return triggered;
}
