// Qt's own texts in Traditional Chinese: loaded from Qt's translations folder
// whatever the locale (CTest runs this under LC_ALL=C), and left as shipped,
// with nothing installed, when the file is missing or unreadable.

#include "entrybox.h"
#include "messagebox.h"
#include "qttranslation.h"
#include "stare1.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace {

// Each row picks where the Qt translation is looked for: Qt's own folder, a path that does not
// exist, an empty scratch folder, or a scratch folder holding a file with the translation's name
// but not its format.
enum class Folder { Qt, Missing, Empty, Garbage };

// The text on the OK button of the game's own message box.
QString okButtonText()
{
    QWidget parent;
    parent.show();
    if (!QTest::qWaitForWindowExposed(&parent))
        return QStringLiteral("(parent not shown)");
    // Stays as written if no modal message box shows up, so a failed comparison prints a readable
    // value instead of an empty string.
    QString text = QStringLiteral("(no box)");
    // Queued so that it runs once events are processed while the box is the active modal widget;
    // done(0) closes the box so that showMessageBox returns and the captured text can be read.
    QTimer::singleShot(0, &parent, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            text = ok->text();
        box->done(0);
    });
    ui::showMessageBox(&parent, QStringLiteral("一"), QStringLiteral("標題"),
                           game::MessageStyle::Plain);
    return text;
}

// The Copy item of the entry box's context menu, without its shortcut.
QString copyItemText()
{
    EntryBox box;
    // The unique_ptr deletes the menu on every return path.
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    // The Copy item is found by its shortcut, which reads Ctrl+C in both languages; the section
    // before the tab drops it, as in "複製(&C)\tCtrl+C" giving "複製(&C)".
    for (QAction *action : menu->actions())
        if (action->text().contains(QLatin1String("Ctrl+C")))
            return action->text().section(QLatin1Char('\t'), 0, 0);
    return {};
}

} // namespace

// Needed for Folder to be used as a QTest data column.
Q_DECLARE_METATYPE(Folder)

class TestQtTranslation : public QObject {
    Q_OBJECT

private slots:
    void toolkitTexts_data();
    void toolkitTexts();
    void cleanup();

private:
    // The translator the current row installed, or null; cleanup removes and deletes it.
    QTranslator *m_installed = nullptr;
};

void TestQtTranslation::toolkitTexts_data()
{
    QTest::addColumn<Folder>("folder");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("copy");
    QTest::newRow("Qt's translations") << Folder::Qt << true << QStringLiteral("確定")
                                       << QStringLiteral("複製(&C)");
    QTest::newRow("no such folder") << Folder::Missing << false << QStringLiteral("OK")
                                    << QStringLiteral("&Copy");
    QTest::newRow("no file") << Folder::Empty << false << QStringLiteral("OK")
                             << QStringLiteral("&Copy");
    QTest::newRow("not a translation") << Folder::Garbage << false << QStringLiteral("OK")
                                       << QStringLiteral("&Copy");
}

void TestQtTranslation::toolkitTexts()
{
    QFETCH(Folder, folder);
    QFETCH(bool, loaded);
    QFETCH(QString, ok);
    QFETCH(QString, copy);

    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QString path;
    switch (folder) {
    case Folder::Qt:
        // No path given, so Qt's translations folder is used.
        m_installed = ui::installQtTranslation(qApp);
        break;
    case Folder::Missing:
        path = scratch.filePath(QStringLiteral("none"));
        break;
    case Folder::Empty:
        path = scratch.path();
        break;
    case Folder::Garbage: {
        // Named as Qt's base translation for Traditional Chinese, but the bytes are plain text, so
        // loading must fail.
        QFile file(scratch.filePath(QStringLiteral("qtbase_zh_TW.qm")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a translation file");
        file.close();
        path = scratch.path();
        break;
    }
    }
    if (folder != Folder::Qt)
        m_installed = ui::installQtTranslation(qApp, path);

    QCOMPARE(m_installed != nullptr, loaded);
    // A loaded translator is owned by the application.
    if (m_installed)
        QCOMPARE(m_installed->parent(), qApp);
    // Rows that load nothing expect Qt's shipped English texts.
    QCOMPARE(okButtonText(), ok);
    QCOMPARE(copyItemText(), copy);
}

// Each row starts from Qt's shipped texts.
void TestQtTranslation::cleanup()
{
    if (m_installed) {
        QCoreApplication::removeTranslator(m_installed);
        delete m_installed;
        m_installed = nullptr;
    }
}

QTEST_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
