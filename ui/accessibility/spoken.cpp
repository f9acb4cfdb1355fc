#include "spoken.h"

#include "texts.h"

#include <QRegularExpression>

#include <algorithm>

namespace ui {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isColon(QChar c)
{
    return c == QLatin1Char(':') || c == QChar(0xFF1A); // ':' or the full-width '：'
}

// The nearest character before (step -1) or after (step +1) index that is not a
// blank, or a null character.
QChar neighbour(const QString &text, qsizetype index, int step)
{
    for (qsizetype i = index + step; i >= 0 && i < text.size(); i += step) {
        if (!text.at(i).isSpace())
            return text.at(i);
    }
    return QChar();
}

// Four digits in a row, and no fifth, are a guess or a secret: spoken one by one.
QString spaceOutFourDigitNumbers(const QString &text)
{
    QString out;
    out.reserve(text.size() * 2);
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isAsciiDigit(text.at(i))) {
            out.append(text.at(i++));
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && isAsciiDigit(text.at(end)))
            ++end;
        const QStringView digits = QStringView(text).mid(i, end - i);
        if (digits.size() == 4) {
            // Blanks around the number too, so that it is never read together
            // with the word before it.
            out.append(QLatin1Char(' '));
            for (QChar digit : digits) {
                out.append(digit);
                out.append(QLatin1Char(' '));
            }
        } else {
            out.append(digits);
        }
        i = end;
    }
    return out;
}

} // namespace

QString spokenLine(const QString &line)
{
    QString text;
    text.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // '>' and '~' (or their full-width forms) are decoration; a colon too,
        // unless it stands between the digits of a time.
        const bool decoration = c == QLatin1Char('>') || c == QChar(0xFF1E)
            || c == QLatin1Char('~') || c == QChar(0xFF5E)
            || (isColon(c)
                && !(isAsciiDigit(neighbour(line, i, -1)) && isAsciiDigit(neighbour(line, i, +1))));
        text.append(decoration ? QChar(QLatin1Char(' ')) : c);
    }
    return spaceOutFourDigitNumbers(text).simplified();
}

QString spokenLines(const QStringList &lines)
{
    QStringList spoken;
    for (const QString &line : lines) {
        const QString s = spokenLine(line);
        if (!s.isEmpty())
            spoken.append(s);
    }
    return spoken.join(QLatin1Char('\n'));
}

QString spokenLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    return spokenLines(text.split(lineBreak));
}

QString spokenParagraph(const QString &text)
{
    return spokenLines(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QString spokenTime(const QString &shown)
{
    const QStringList parts = shown.split(QLatin1Char(':'));
    const bool time = parts.size() == 3
        && std::all_of(parts.cbegin(), parts.cend(), [](const QString &part) {
               return !part.isEmpty() && std::all_of(part.cbegin(), part.cend(), isAsciiDigit);
           });
    if (!time)
        return spokenLine(shown);
    return parts[0] + QString::fromUtf8(game::text::kHours) + parts[1]
        + QString::fromUtf8(game::text::kMinutes) + parts[2]
        + QString::fromUtf8(game::text::kSeconds);
}

} // namespace ui
