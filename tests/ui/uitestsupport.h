#pragma once
// What the windows' tests share: the stand-ins for the machine's clock and
// random generator (fakeplatform.h) under short names, the secret they play
// against, the record of a message box the window was asked to show, and the
// font family the windows ask for first.

#include "fakeplatform.h"
#include "game.h"
#include "window.h"

#include "accessibility/spoken.h"
#include "uifont.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

using testing_fakes::FakeClock;
using testing_fakes::FakeRandom;

// A text of the game's (a name of texts.h, or a line the game composes) as
// the windows show it, and a log line as a screen reader is given it.
inline QString gameText(const std::string &text) { return QString::fromStdString(text); }
inline QString heardLine(const std::string &line) { return ui::spokenLine(gameText(line)); }

// Values that draw the secret 1234, game after game.
inline std::vector<double> secret1234() { return testing_fakes::valuesFor("1234"); }

struct ShownBox {
    QString text;
    QString title;
    game::MessageStyle style;
};

// The family the windows' fonts ask for first: 新細明體 where the machine has it,
// else the first substitute of the list that it has.
inline QString firstInstalledMingFamily()
{
    const QStringList machine = QFontDatabase::families();
    for (const QString &family : ui::mingFamilies())
        if (machine.contains(family, Qt::CaseInsensitive))
            return family;
    return {};
}
