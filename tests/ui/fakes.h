#pragma once
// Stand-ins for the machine's clock and random generator, and a message box that
// records what it was asked to show instead of opening.

#include "platform.h"
#include "window.h"

#include "uifont.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// Yields the given values in turn, over and over.
class FixedRandom final : public game::RandomSource {
public:
    explicit FixedRandom(std::vector<double> values) : m_values(std::move(values)) {}
    void seed(float) override {}
    double next() override
    {
        const double value = m_values[m_next % m_values.size()];
        ++m_next;
        return value;
    }

private:
    std::vector<double> m_values;
    std::size_t m_next = 0;
};

// Values that draw the secret 1234.
inline std::vector<double> secret1234() { return {0.15, 0.25, 0.35, 0.45}; }

class FixedClock final : public game::Clock {
public:
    float secondsSinceMidnight() override { return 3600.5f; }
};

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
