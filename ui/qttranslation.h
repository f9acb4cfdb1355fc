#pragma once
// Qt's own texts (standard buttons, context menus) in Traditional Chinese.

#include <QLibraryInfo>
#include <QString>

class QCoreApplication;
class QTranslator;

namespace ui {

// Loads Qt's qtbase translation for zh_TW from folder and installs it in app,
// whatever the system's locale, so that the toolkit's own texts match the
// game's. Returns the translator, owned by app, or nullptr with nothing
// changed when the folder holds no readable translation: the game then shows
// those texts as Qt ships them.
QTranslator *installQtTranslation(
    QCoreApplication *app,
    const QString &folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

} // namespace ui
