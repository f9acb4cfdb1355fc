/*
 * Installs Qt's own zh_TW translation from a folder and returns the translator, or null on
 * failure.
 */
#include "qttranslation.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>

namespace ui {

QTranslator *installQtTranslation(QCoreApplication *app, const QString &folder)
{
    // Parented to the application; a failed load or install deletes it here.
    auto translator = std::make_unique<QTranslator>(app);
    if (!translator->load(QStringLiteral("qtbase_zh_TW"), folder)
        || !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator.release();
}

} // namespace ui
