#pragma once
// Opens a widget's context menu the way a right click does, and chooses its
// entries with the mouse, as a player would.

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

// Sends the context-menu event of a right click at pos; the menu that popped up,
// or nullptr.
inline QMenu *openContextMenu(QWidget *widget, QPoint pos)
{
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

// Clicks the entry; the menu closes and is deleted.
inline void clickEntry(QMenu *menu, QAction *action)
{
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    closeMenu(menu);
}
