/*
 * Converts stored values to display text and back by a picture such as "@n_9.2b", "@s20", "@d6" or
 * "@t3", which parsePicture reads into a kind, width, decimals and format number. formatValue and
 * readValue pick the number, date or time helper by that kind, and a picture that does not parse
 * leaves the value as plain text. Dates are day numbers counted from dayZero and times hundredths
 * of a second since midnight plus one, so zero means no date or time.
 */
#include "data/picture.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace crx {
namespace {

const QDate dayZero(1800, 12, 28); // day 4 is 1 January 1801

// A number picture is laid out character by character: these bound what a picture from a
// settings file or an import may ask for (no column or report field is wider, and a double
// holds no more than 17 significant digits).
constexpr int MaxNumberWidth = 255;
constexpr int MaxDecimals = 30;
// 2^63: the whole numbers a stored value can hold lie below it and from its negative on.
constexpr double WholeLimit = 9223372036854775808.0;

const char *const monthNames[] = {"January", "February", "March", "April", "May", "June", "July",
                                  "August", "September", "October", "November", "December"};

QString two(int n) { return QString::number(n).rightJustified(2, '0'); }
// It indexes the table directly, so the month must lie in 1..12, as a valid QDate's does.
QString shortMonth(int month) { return QString::fromLatin1(monthNames[month - 1]).left(3).toUpper(); }

// A two-digit year in the hundred years that end nineteen years from now.
int fullYear(int year, qsizetype digits)
{
    if (digits > 2)
        return year;
    const int now = QDate::currentDate().year();
    int full = (now / 100) * 100 + year;
    if (full > now + 19)
        full -= 100;
    return full;
}

// Any prefix of at least three letters matches, in either case: "sep" and "SEPT" give 9, "Ju"
// gives 0, the value for no match.
int monthFromName(const QString &name)
{
    for (int m = 1; m <= 12; ++m)
        if (name.size() >= 3 && QString::fromLatin1(monthNames[m - 1]).startsWith(name, Qt::CaseInsensitive))
            return m;
    return 0;
}

// Digits come from the magnitude and the minus sign is put in front afterwards, so grouping works
// on digits alone.
QString formatNumber(const Picture &p, const QVariant &value)
{
    const double number = value.toDouble();
    if (number == 0 && p.blankWhenZero)
        return {};
    QString digits;
    if (p.decimals > 0) {
        digits = QString::number(std::fabs(number), 'f', p.decimals);
    } else if (value.typeId() == QMetaType::Double) {
        // Rounded as a double: a value beyond the whole numbers keeps its digits.
        digits = QString::number(std::fabs(std::round(number)), 'f', 0);
    } else {
        // The magnitude unsigned: the most negative whole number has no positive twin.
        const qlonglong whole = value.toLongLong();
        digits = QString::number(whole < 0 ? 0 - qulonglong(whole) : qulonglong(whole));
    }
    const QString minus = number < 0 ? QStringLiteral("-") : QString();
    QString text = minus + digits;
    if (!p.pad) {
        const qsizetype point = digits.indexOf('.');
        QString whole = point < 0 ? digits : digits.left(point);
        // A comma goes every three digits from the right of the whole part: "1234567" becomes
        // "1,234,567"; decimals follow untouched.
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, ',');
        const QString grouped = minus + whole + (point < 0 ? QString() : digits.mid(point));
        // Grouping is dropped rather than the width exceeded: 1234567 shows as "1,234,567" in
        // width 9 but "1234567" in width 8.
        if (grouped.size() <= p.width)
            text = grouped;
    }
    // A number wider than its picture keeps all its digits: nothing may be lost on the way out.
    return p.pad ? text.rightJustified(p.width, ' ') : text;
}

// Formats 1 to 16 are fixed layouts built here, 17 and 18 follow the system locale's short and
// long date, and any other format or a day outside QDate's range gives an empty text.
QString formatDate(const Picture &p, qint64 day)
{
    if (day <= 0)
        return {};
    const QDate d = dayZero.addDays(day);
    if (!d.isValid())
        return {};
    const int y = d.year(), m = d.month(), dd = d.day();
    const QString yy = two(y % 100), yyyy = QString::number(y);
    switch (p.format) {
    case 1: return two(m) + '/' + two(dd) + '/' + yy;
    case 2: return two(m) + '/' + two(dd) + '/' + yyyy;
    case 3: return shortMonth(m) + ' ' + two(dd) + ',' + yyyy;
    case 4: return QString::fromLatin1(monthNames[m - 1]) + ' ' + QString::number(dd) + ", " + yyyy;
    case 5: return two(dd) + '/' + two(m) + '/' + yy;
    case 6: return two(dd) + '/' + two(m) + '/' + yyyy;
    case 7: return two(dd) + ' ' + shortMonth(m) + ' ' + yy;
    case 8: return two(dd) + ' ' + shortMonth(m) + ' ' + yyyy;
    case 9: return yy + '/' + two(m) + '/' + two(dd);
    case 10: return yyyy + '/' + two(m) + '/' + two(dd);
    case 11: return yy + two(m) + two(dd);
    case 12: return yyyy + two(m) + two(dd);
    case 13: return two(m) + '/' + yy;
    case 14: return two(m) + '/' + yyyy;
    case 15: return yy + '/' + two(m);
    case 16: return yyyy + '/' + two(m);
    case 17: return QLocale::system().toString(d, QLocale::ShortFormat);
    case 18: return QLocale::system().toString(d, QLocale::LongFormat);
    default: return {};
    }
}

QString formatTime(const Picture &p, qint64 time)
{
    if (time <= 0)
        return {};
    // A stored time is reduced to whole seconds: 13:05:30 is stored as 4713001, giving "13:05" in
    // format 1 and "1:05PM" in format 3.
    const qint64 seconds = (time - 1) / 100;
    const int h = int(seconds / 3600), m = int(seconds / 60 % 60), s = int(seconds % 60);
    const QString suffix = h < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    switch (p.format) {
    case 1: return QString::number(h) + ':' + two(m);
    case 2: return two(h) + two(m);
    case 3: return QString::number(h12) + ':' + two(m) + suffix;
    case 4: return QString::number(h) + ':' + two(m) + ':' + two(s);
    case 5: return two(h) + two(m) + two(s);
    case 6: return QString::number(h12) + ':' + two(m) + ':' + two(s) + suffix;
    default: return {};
    }
}

// Commas and blanks are removed first, so "1,234" reads back; an empty text is zero and still
// valid. With no decimals a fraction rounds, halves away from zero: "1,234.5" gives 1235.
QVariant readNumber(const Picture &p, const QString &text, bool *ok)
{
    QString t = text.trimmed();
    t.remove(',');
    t.remove(' ');
    if (t.isEmpty())
        return p.decimals > 0 ? QVariant(0.0) : QVariant(qlonglong(0));
    bool valid = false;
    // A whole number is read as one: a double would round its last digits.
    if (const qlonglong whole = t.toLongLong(&valid); valid)
        return p.decimals > 0 ? QVariant(double(whole)) : QVariant(whole);
    const double number = t.toDouble(&valid);
    *ok = valid && std::isfinite(number);
    if (!*ok)
        return p.decimals > 0 ? QVariant(0.0) : QVariant(qlonglong(0));
    if (p.decimals > 0)
        return number;
    const double rounded = std::round(number);
    // Rounded values outside the 64-bit range fail, since converting them to qlonglong would be
    // undefined.
    if (rounded < -WholeLimit || rounded >= WholeLimit) {
        *ok = false;
        return QVariant(qlonglong(0));
    }
    return qlonglong(rounded);
}

// Formats 17 and 18 are read by the system locale; the others split the text into runs of digits
// and of letters, so any separator works and only the order counts: "31-12-99" and "31/12/99" read
// alike in format 5.
QVariant readDate(const Picture &p, const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return qlonglong(0);
    QDate date;
    if (p.format == 17 || p.format == 18) {
        date = QLocale::system().toDate(t, p.format == 17 ? QLocale::ShortFormat : QLocale::LongFormat);
    } else {
        int y = 0, m = 0, d = 1;
        qsizetype yearDigits = 4;
        static const QRegularExpression parts(QStringLiteral("[0-9]+|[A-Za-z]+"));
        QStringList tokens;
        for (auto it = parts.globalMatch(t); it.hasNext();)
            tokens << it.next().captured();
        // A missing part reads as -1, which QDate rejects as a month or day and the year check
        // below refuses.
        const auto number = [&](int i) { return i < tokens.size() ? tokens[i].toInt() : -1; };
        const auto year = [&](int i) {
            // The year's digit count is kept, so "99" is completed by fullYear while "0099" stays
            // year 99.
            yearDigits = i < tokens.size() ? tokens[i].size() : 0;
            return number(i);
        };
        const auto digits = [&](int from, int count) { return t.mid(from, count).toInt(); };
        switch (p.format) {
        case 1: case 2: m = number(0); d = number(1); y = year(2); break;
        case 3: case 4: m = tokens.isEmpty() ? 0 : monthFromName(tokens[0]); d = number(1); y = year(2); break;
        case 5: case 6: d = number(0); m = number(1); y = year(2); break;
        case 7: case 8: d = number(0); m = tokens.size() > 1 ? monthFromName(tokens[1]) : 0; y = year(2); break;
        case 9: case 10: y = year(0); m = number(1); d = number(2); break;
        case 11:
        case 12: {
            const int yd = p.format == 11 ? 2 : 4;
            // With no separators the text must be exactly the digits, e.g. "991231" in format 11
            // gives year 99, month 12, day 31.
            if (t.size() != yd + 4 || tokens.size() != 1) {
                *ok = false;
                return qlonglong(0);
            }
            y = digits(0, yd);
            yearDigits = yd;
            m = digits(yd, 2);
            d = digits(yd + 2, 2);
            break;
        }
        case 13: case 14: m = number(0); y = year(1); break;
        case 15: case 16: y = year(0); m = number(1); break;
        default: break;
        }
        if (y >= 0 && yearDigits > 0)
            date = QDate(fullYear(y, yearDigits), m, d);
    }
    // A date QDate rejects, or one on or before dayZero, gives 0 and fails.
    const qint64 day = date.isValid() ? dayZero.daysTo(date) : 0;
    *ok = day > 0;
    return qlonglong(*ok ? day : 0);
}

// Takes hours, minutes and seconds split by colons or as packed digit pairs, with an optional AM
// or PM: "1:05 pm" and "1305" both give 13:05:00, stored as 4710001.
QVariant readTime(const Picture &p, const QString &text, bool *ok)
{
    QString t = text.trimmed().toUpper();
    if (t.isEmpty())
        return qlonglong(0);
    int add = 0;
    bool twelveHour = false;
    if (t.endsWith(QLatin1String("AM")) || t.endsWith(QLatin1String("PM"))) {
        twelveHour = true;
        add = t.endsWith(QLatin1String("PM")) ? 12 : 0;
        t.chop(2);
        t = t.trimmed();
    }
    QList<int> parts;
    if (t.contains(':')) {
        for (const QString &part : t.split(':')) {
            bool valid = false;
            parts << part.toInt(&valid);
            if (!valid || part.isEmpty()) {
                *ok = false;
                return qlonglong(0);
            }
        }
    } else {
        bool valid = false;
        t.toInt(&valid);
        // Without colons the digits must come in whole pairs, at most three: "130" fails, "13" is
        // 13:00:00.
        if (!valid || t.size() % 2 != 0 || t.size() > 6) {
            *ok = false;
            return qlonglong(0);
        }
        for (qsizetype i = 0; i < t.size(); i += 2)
            parts << t.mid(i, 2).toInt();
    }
    while (parts.size() < 3)
        parts << 0;
    int h = parts[0], m = parts[1], s = parts[2];
    // 12 AM becomes hour 0 and 12 PM hour 12.
    if (twelveHour)
        h = h % 12 + add;
    // hhmm and hhmmss show two digits of hours: more would show as a text they cannot read back.
    const bool twoDigitHours = p.format == 2 || p.format == 5;
    *ok = parts.size() == 3 && m < 60 && s < 60 && h >= 0 && m >= 0 && s >= 0 && p.format >= 1
          && (!twoDigitHours || h < 100);
    if (!*ok)
        return qlonglong(0);
    // Adding 1 keeps midnight apart from no time: 0:00:00 is stored as 1.
    return qlonglong((h * 3600LL + m * 60 + s) * 100 + 1);
}

} // namespace

// Reads an optional '@', a kind letter in either case, its size or format, and an optional
// trailing b for blank when zero; anything else leaves the Picture Invalid. "@n-_9.2b" gives a
// number of width 9 with 2 decimals, both flags set and blank when zero.
Picture parsePicture(const QString &picture)
{
    QString t = picture.trimmed();
    if (t.startsWith('@'))
        t.remove(0, 1);
    Picture p;
    if (t.isEmpty())
        return p;
    const QChar kind = t[0].toLower();
    QString rest = t.mid(1);
    if (rest.endsWith('b', Qt::CaseInsensitive)) {
        p.blankWhenZero = true;
        rest.chop(1);
    }
    // Width and decimals must be plain digits within MaxNumberWidth and MaxDecimals; a number too
    // long for an int fails toInt and leaves the picture Invalid.
    static const QRegularExpression number(QStringLiteral("^([-_]*)([0-9]+)(?:\\.([0-9]+))?$"));
    static const QRegularExpression ordinal(QStringLiteral("^([0-9]+)\\D*$"));
    if (kind == 's') {
        bool ok = false;
        p.width = rest.toInt(&ok);
        if (ok && p.width > 0)
            p.kind = Picture::Text;
    } else if (kind == 'n') {
        const auto m = number.match(rest);
        bool widthOk = false;
        bool decimalsOk = true;
        const int width = m.hasMatch() ? m.captured(2).toInt(&widthOk) : 0;
        const int decimals = m.capturedLength(3) > 0 ? m.captured(3).toInt(&decimalsOk) : 0;
        if (widthOk && decimalsOk && width <= MaxNumberWidth && decimals <= MaxDecimals) {
            p.kind = Picture::Number;
            p.sign = m.captured(1).contains('-');
            p.pad = m.captured(1).contains('_');
            p.width = width;
            p.decimals = decimals;
        }
    } else if (kind == 'd' || kind == 't') {
        // The format is the leading digits, whatever non-digits follow; dates allow 1 to 18, times
        // 1 to 6.
        const auto m = ordinal.match(rest);
        const int format = m.hasMatch() ? m.captured(1).toInt() : 0;
        if (format >= 1 && format <= (kind == 'd' ? 18 : 6)) {
            p.kind = kind == 'd' ? Picture::Date : Picture::Time;
            p.format = format;
        }
    }
    return p;
}

QString formatValue(const QString &picture, const QVariant &value)
{
    return formatValue(parsePicture(picture), value);
}

QString formatValue(const Picture &p, const QVariant &value)
{
    switch (p.kind) {
    case Picture::Text: {
        // Text is cut to the width and loses its trailing blanks.
        QString text = value.toString().left(p.width);
        while (text.endsWith(' '))
            text.chop(1);
        return text;
    }
    case Picture::Number: return formatNumber(p, value);
    case Picture::Date: return formatDate(p, value.toLongLong());
    case Picture::Time: return formatTime(p, value.toLongLong());
    case Picture::Invalid: break;
    }
    return value.toString();
}

QVariant readValue(const QString &picture, const QString &text, bool *ok)
{
    bool valid = true;
    // A local flag stands in for a null ok, so each reader can write its result without checking.
    bool *result = ok ? ok : &valid;
    *result = true;
    const Picture p = parsePicture(picture);
    switch (p.kind) {
    case Picture::Number: return readNumber(p, text, result);
    case Picture::Date: return readDate(p, text, result);
    case Picture::Time: return readTime(p, text, result);
    case Picture::Text: return text.left(p.width);
    case Picture::Invalid: break;
    }
    return text;
}

// Any date picture, with or without '@', becomes the given setting, or "n4b" when that is blank,
// keeping the '@'; other pictures come back unchanged.
QString withDateFormat(const QString &picture, const QString &dateFormat)
{
    const bool at = picture.startsWith('@');
    const QString bare = at ? picture.mid(1) : picture;
    if (!bare.startsWith('d', Qt::CaseInsensitive))
        return picture;
    const QString format = dateFormat.trimmed().isEmpty() ? QStringLiteral("n4b") : dateFormat.trimmed();
    return at ? '@' + format : format;
}

// True only when the setting is itself a date picture; a blank or number setting means dates are
// not day numbers.
bool datesAreDayNumbers(const QString &dateFormat)
{
    return withDateFormat(QStringLiteral("d1"), dateFormat).startsWith('d', Qt::CaseInsensitive);
}

qint64 currentYearAsDate(const QString &dateFormat)
{
    const int year = QDate::currentDate().year();
    // The day number of 1 January this year when dates are day numbers, else the year itself.
    return datesAreDayNumbers(dateFormat) ? dayNumber(year, 1, 1) : year;
}

qint64 dayNumber(int year, int month, int day)
{
    const QDate d(year, month, day);
    return d.isValid() ? dayZero.daysTo(d) : 0;
}

// Returns false and leaves the outputs untouched for day 0 or less or a day beyond QDate's range.
bool dateOfDay(qint64 day, int *year, int *month, int *day_)
{
    const QDate d = dayZero.addDays(day);
    if (day <= 0 || !d.isValid())
        return false;
    d.getDate(year, month, day_);
    return true;
}

} // namespace crx
