#pragma once
// The message log List1: one line per item, the newest selected and scrolled into
// view. The log is never trimmed, so it must cost the same at line 40,000 as at
// line 10. Every line has the same height, so an item's place follows from its row
// alone and appending lays out nothing but the new line.
//
// The view derives from QListView for its keyboard and mouse handling, but it
// replaces QListView's layout, which measures and places every item again each
// time one is added. Screen readers see it as a list of one item per line through
// an accessible interface of its own (accessibility/logaccessible.cpp), which
// checks every request and costs the same for a line added at 40,000 lines as at
// 10. What the log tells them as it changes (its selection, its current line,
// announced lines) is in accessibility/logevents.cpp.

#include "accessibility/notices.h"

#include <QAbstractListModel>
#include <QAccessible>
#include <QListView>
#include <QStringList>

// The lines of the log, oldest first. Lines are only ever appended.
class LogModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void append(const QString &line);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QStringList m_lines;
};

// A line that becomes current while the log has the keyboard focus is told to
// screen readers as the new focus; one that becomes current while the focus is
// elsewhere (on 確定, after an OK press) is announced, and the focus stays put.
class LogView : public QListView {
    Q_OBJECT
public:
    explicit LogView(QWidget *parent = nullptr);
    ~LogView() override;

    // Adds the line after the last one, leaving the selection as it is.
    void addLine(const QString &line);
    // Adds the line, then makes it the current, selected line and scrolls it into view.
    // `told`: screen readers have been told of the line another way (the
    // window announced it ahead, or a box says it), so it is not announced.
    void appendLine(const QString &line, bool told = false);

    int count() const;
    QString line(int row) const;
    // The current line, or -1 before any line has been selected.
    int currentRow() const;
    // Selects the line, leaving the current line where it is, as a screen
    // reader's selection does. Refused (false) for a row the log does not have
    // and while a modal box keeps the log out of reach.
    bool selectLine(int row);

    // Has the line announced to screen readers without moving their focus,
    // together with any other line announced in the same event. Nothing when no
    // screen reader is active.
    void announce(const QString &line);
    // Announces at once the lines waiting to be announced, which otherwise are,
    // together, once the event at hand has been handled.
    void announcePending();
    // How many of the log's lines have an accessible interface at present: a
    // bounded number, however many lines the log holds and readers have asked for.
    int accessibleLinesKept() const;

    // Whether the log has the keyboard focus and keys reach it (no menu holds
    // the keyboard): what screen readers are told as its focus. Then a line that
    // becomes current is told as the new focus, not announced.
    bool hasKeyboardFocus() const;

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void doItemsLayout() override;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void focusInEvent(QFocusEvent *event) override;
    QSize viewportSizeHint() const override;

private:
    int rowHeight() const { return m_rowHeight; }
    // Rows wholly visible in the viewport, at least one.
    int rowsPerPage() const;
    int lineWidth(int row) const;
    // Where the lines first to last lie in the viewport, as wide as the widest line
    // or the viewport.
    QRect rowsRect(int first, int last) const;

    // Tells readers the current line as the focus, while the log has it.
    void tellCurrentLine();

    LogModel *m_model = nullptr;
    int m_rowHeight = 1;
    int m_contentsWidth = 0;
    QStringList m_unannounced;
    bool m_announceQueued = false;
    bool m_focusArriving = false;
    bool m_appendingTold = false;
    ui::Notices m_notices;
};
