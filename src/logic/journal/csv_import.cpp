/*
 * Reads a CSV file into one run of spins for the journal. readCsvRun has decode turn the bytes
 * into UTF-8 text and splitRecords cut it into records with their starting lines. It then takes
 * the columns from a header or treats the file as one column of outcomes. Each row's outcome,
 * time, source, mark and table are checked. The first failure returns a run with no spins and an
 * error, and every error except a file without spins names its line.
 */
#include "logic/journal/csv_import.h"

#include <QDateTime>
#include <QStringDecoder>

#include <array>
#include <optional>

#include "logic/road/result_kind.h"
#include "logic/road/statistics.h"

namespace rr::journal {
namespace {

// One record of the file: its fields and the line it starts on.
struct Record
{
    QList<QStringView> fields; // into the decoded text, or into `unquoted`
    QStringList unquoted; // the fields that were quoted, as they read unquoted
    // Counted from 1; a quoted field spanning line ends pushes later records further down.
    qsizetype line{0};
};

QString lineError(qsizetype line, const QString& what)
{
    return QStringLiteral("第 %1 行：%2").arg(line).arg(what);
}

// The nine codes a spin may hold; outcomeOf's name table follows this order, so a name found at
// index i maps back to kOutcomes[i].
constexpr std::array<ResultKind, 9> kOutcomes{1, 2, 3, 4, 5, 6, 7, 8, 10};

// The outcome a field names: a code or the animal's name as the program shows it.
std::optional<ResultKind> outcomeOf(QStringView text)
{
    static const std::array<QString, kOutcomes.size()> names = [] {
        std::array<QString, kOutcomes.size()> n;
        for (std::size_t i = 0; i < kOutcomes.size(); ++i)
            n[i] = kindName(kOutcomes[i]);
        return n;
    }();
    // A text that parses as a number is judged only as a code and never compared with the names.
    bool number = false;
    const int code = text.toInt(&number);
    if (number)
        return code == kind::Shark || (code >= kind::Swallow && code <= kind::Rabbit) ? std::optional<ResultKind>(code)
                                                                                      : std::nullopt;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text)
            return kOutcomes[i];
    }
    return std::nullopt;
}

bool knownSource(QStringView name)
{
    // Seven names; kImportSource is the one readCsvRun gives rows when there is no source column.
    static const std::array<const char*, 7> names{
        "pad", "key", "global-key", "simulator", "diagnostics", "auto", kImportSource};
    for (const char* n : names) {
        if (name == QLatin1String(n))
            return true;
    }
    return false;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
constexpr std::int64_t daysFromCivil(int y, int m, int d)
{
    // Years count from March so the leap day ends the year; 1970-01-01 traces to y 1969, era 4,
    // yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2 ? 1 : 0;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return std::int64_t(era) * 146097 + doe - 719468;
}

// The form the program writes, 2026-12-14T19:05:03.120+08:00, read without
// QDateTime (a tenth of the cost); anything else is left to QDateTime.
bool readOwnTime(QStringView t, std::int64_t& ms, std::int32_t& offset)
{
    // Exactly 29 characters with every separator in place; a missing fraction, a Z suffix or any
    // other layout returns false and leaves the work to QDateTime.
    if (t.size() != 29 || t[4] != u'-' || t[7] != u'-' || t[10] != u'T' || t[13] != u':' || t[16] != u':'
        || t[19] != u'.' || (t[23] != u'+' && t[23] != u'-') || t[26] != u':')
        return false;
    // Reads n decimal digits starting at `at`; any non-digit fails the whole fast path.
    const auto num = [t](qsizetype at, qsizetype n, int& out) {
        out = 0;
        for (qsizetype i = at; i < at + n; ++i) {
            if (t[i] < u'0' || t[i] > u'9')
                return false;
            out = out * 10 + (t[i].unicode() - u'0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, z = 0, oh = 0, om = 0;
    if (!num(0, 4, y) || !num(5, 2, mo) || !num(8, 2, d) || !num(11, 2, h) || !num(14, 2, mi) || !num(17, 2, s)
        || !num(20, 3, z) || !num(24, 2, oh) || !num(27, 2, om))
        return false;
    // Dates that do not exist (2026-02-30) go to QDateTime, which refuses them.
    if (mo < 1 || mo > 12 || d < 1 || d > QDate(y, mo, 1).daysInMonth() || h > 23 || mi > 59 || s > 59 || oh > 14
        || om > 59)
        return false;
    // Seconds east of UTC: +08:00 gives 28800, -05:30 gives -19800.
    offset = (t[23] == u'-' ? -1 : 1) * (oh * 3600 + om * 60);
    // Local wall time minus the offset is UTC: 19:05:03.120+08:00 becomes 11:05:03.120 UTC that
    // day, in ms since the epoch. ms and offset are written only on success.
    ms = ((daysFromCivil(y, mo, d) * 24 + h) * 3600 + mi * 60 + s - offset) * 1000 + z;
    return true;
}

// RFC 4180 records: quoted fields may hold commas, quotes ("") and line ends.
// Fails on a quote left open or text after a closing quote.
bool splitRecords(const QString& text, std::vector<Record>& records, QString& error, qsizetype& errorLine)
{
    const QStringView all(text);
    const qsizetype n = all.size();
    // Counts every line end read, including those inside quotes, while record.line keeps where the
    // record began.
    qsizetype line = 1;
    qsizetype i = 0;
    while (i < n) {
        Record record;
        record.line = line;
        for (;;) {
            if (i < n && all[i] == u'"') {
                QString field;
                ++i;
                for (;;) {
                    if (i >= n) {
                        error = lineError(record.line, QStringLiteral("引号没有结束"));
                        errorLine = record.line;
                        return false;
                    }
                    if (all[i] == u'"') {
                        // A doubled quote is one literal quote; a single quote closes the field.
                        if (i + 1 < n && all[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // A line end inside quotes stays in the field but is still counted, so later
                    // errors name the right line.
                    if (all[i] == u'\n')
                        ++line;
                    field += all[i++];
                }
                // After the closing quote only a comma, a line end or the end of the text may
                // follow, so "ab"c fails here.
                if (i < n && all[i] != u',' && all[i] != u'\n' && all[i] != u'\r') {
                    error = lineError(line, QStringLiteral("引号后面还有文字"));
                    errorLine = line;
                    return false;
                }
                // The view stays good: the list moves its strings, never their characters.
                record.unquoted << field;
                record.fields << QStringView(record.unquoted.back());
            } else {
                // An unquoted field runs to the next comma or line end, and any quote inside it is
                // an ordinary character.
                qsizetype end = i;
                while (end < n && all[end] != u',' && all[end] != u'\n')
                    ++end;
                QStringView field = all.sliced(i, end - i);
                // Only a carriage return right before a line end is dropped, so CRLF files read
                // like LF ones.
                if (end < n && all[end] == u'\n' && field.endsWith(u'\r'))
                    field.chop(1);
                record.fields << field;
                i = end;
            }
            // A comma always starts another field, so a line ending in a comma gets a trailing
            // empty field.
            if (i < n && all[i] == u',') {
                ++i;
                continue;
            }
            // A quoted field stops at its quote, so the carriage return of a CRLF ending is
            // skipped here and not by the chop above.
            if (i < n && all[i] == u'\r') // after a quoted field
                ++i;
            if (i < n && all[i] == u'\n') {
                ++i;
                ++line;
            }
            break;
        }
        // Blank lines are no spins.
        if (!(record.fields.size() == 1 && record.fields[0].trimmed().isEmpty()))
            records.push_back(std::move(record));
    }
    return true;
}

// One pass over the bytes; only a file that is not UTF-8 is decoded again line
// by line, so that the bad byte is named by its line.
bool decode(const QByteArray& bytes, QString& text, QString& error, qsizetype& errorLine)
{
    QByteArrayView rest(bytes);
    // A UTF-8 byte order mark is dropped so it cannot cling to the first header name and spoil its
    // match.
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    {
        // Stateless: an incomplete sequence at the end is an error rather than being held back for
        // more input.
        QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = whole.decode(rest);
        if (!whole.hasError())
            return true;
    }
    // The whole text failed: each piece runs up to and including its line end, and the first piece
    // that fails gives the line. A line-end byte never falls inside a UTF-8 sequence, so cutting
    // there splits no character.
    qsizetype line = 1;
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        const QByteArrayView piece = end < 0 ? rest : rest.first(end + 1);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder.decode(piece); // decoded when made a string
        if (decoder.hasError())
            break;
        rest = rest.sliced(piece.size());
        ++line;
    }
    error = lineError(line, QStringLiteral("不是 UTF-8 文字"));
    errorLine = line;
    return false;
}

} // namespace

CsvRun readCsvRun(const QByteArray& bytes, std::int64_t now, std::int32_t utcOffset)
{
    CsvRun run;
    // Must outlive records, since unquoted fields are views into it.
    QString text;
    std::vector<Record> records;
    if (!decode(bytes, text, run.error, run.errorLine) || !splitRecords(text, records, run.error, run.errorLine))
        return run;
    // Every row error goes through here, so a failing file never returns a partial run.
    const auto fail = [&run](qsizetype line, const QString& what) {
        run.spins.clear();
        run.table.clear();
        run.error = lineError(line, what);
        run.errorLine = line;
        return run;
    };
    // Only blank lines, or nothing at all; this error carries no line.
    if (records.empty()) {
        run.error = QStringLiteral("文件里没有一局");
        return run;
    }

    // The columns: named by a header, or the one column of outcomes.
    int codeColumn = -1, animalColumn = -1, timeColumn = -1, sourceColumn = -1, markColumn = -1, tableColumn = -1;
    std::size_t first = 0;
    const QList<QStringView>& head = records.front().fields;
    bool ownFormat = false;
    for (int c = 0; c < head.size(); ++c) {
        // Header names match trimmed and in any case; the first column with a name wins and a
        // repeat is ignored.
        const QString name = head[c].trimmed().toString().toLower();
        int* column = name == QLatin1String("code") ? &codeColumn
            : name == QLatin1String("animal")       ? &animalColumn
            : name == QLatin1String("time")         ? &timeColumn
            : name == QLatin1String("source")       ? &sourceColumn
            : name == QLatin1String("mark")         ? &markColumn
            : name == QLatin1String("table")        ? &tableColumn
                                                    : nullptr;
        if (column && *column < 0) {
            *column = c;
            ownFormat = true;
        }
    }
    // A one-cell first line never counts as the program's own header. "code" then "3" goes to the
    // single-column form, where the header word is skipped and column 0 accepts codes as well as
    // names.
    if (ownFormat && head.size() > 1) {
        if (codeColumn < 0 && animalColumn < 0)
            return fail(records.front().line, QStringLiteral("没有 code 或 animal 列"));
        first = 1;
    } else {
        // No header of the program's own: column 0 holds outcomes. A first line of several cells
        // with no known name leaves the width at 1, so that line fails the column count.
        codeColumn = -1;
        animalColumn = 0;
        timeColumn = sourceColumn = markColumn = tableColumn = -1;
        static const QStringList headers{
            QStringLiteral("animal"), QStringLiteral("code"), QStringLiteral("动物"), QStringLiteral("代码")};
        if (head.size() == 1 && headers.contains(head[0].trimmed().toString(), Qt::CaseInsensitive))
            first = 1;
    }
    // Rows must match the header's width exactly; without a header, only one field is allowed.
    const qsizetype columns = first == 1 ? head.size() : 1;

    // records is not empty here, so the subtraction cannot wrap.
    run.spins.reserve(records.size() - first);
    std::optional<QString> table;
    const QString importSource = QString::fromLatin1(kImportSource);
    QString lastSource; // most lines name the one before's: shared, not copied
    for (std::size_t r = first; r < records.size(); ++r) {
        const Record& record = records[r];
        if (record.fields.size() != columns)
            return fail(
                record.line, QStringLiteral("应有 %1 列，这一行有 %2 列").arg(columns).arg(record.fields.size()));
        const auto field
            = [&record](int column) { return column >= 0 ? record.fields[column].trimmed() : QStringView(); };
        SpinRow spin;
        std::optional<ResultKind> code;
        // With both columns each must parse and they must agree. At least one of them exists, so
        // code always holds a value when it is read below.
        if (codeColumn >= 0 && !(code = outcomeOf(field(codeColumn))))
            return fail(record.line, QStringLiteral("“%1”不是结果的代码").arg(field(codeColumn)));
        if (animalColumn >= 0) {
            const std::optional<ResultKind> named = outcomeOf(field(animalColumn));
            if (!named)
                return fail(record.line, QStringLiteral("“%1”不是动物名或代码").arg(field(animalColumn)));
            if (code && *code != *named)
                return fail(record.line, QStringLiteral("代码 %1 与“%2”不符").arg(*code).arg(field(animalColumn)));
            code = named;
        }
        spin.code = *code;
        // Without a time column every spin takes the caller's now and offset.
        spin.time = now;
        spin.utcOffset = utcOffset;
        // The fast path writes nothing when it fails; the QDateTime result then replaces both the
        // time and the offset.
        if (timeColumn >= 0 && !readOwnTime(field(timeColumn), spin.time, spin.utcOffset)) {
            const QDateTime time = QDateTime::fromString(field(timeColumn).toString(), Qt::ISODateWithMs);
            if (!time.isValid())
                return fail(record.line, QStringLiteral("“%1”不是时间").arg(field(timeColumn)));
            spin.time = time.toMSecsSinceEpoch();
            spin.utcOffset = time.offsetFromUtc();
        }
        if (sourceColumn < 0) {
            spin.source = importSource;
        } else {
            const QStringView source = field(sourceColumn);
            // Only a source that differs from the previous row's is checked; rows repeating it
            // share one string.
            if (source != lastSource) {
                if (!knownSource(source))
                    return fail(record.line, QStringLiteral("“%1”不是来源").arg(source));
                lastSource = source.toString();
            }
            spin.source = lastSource;
        }
        // Any other non-empty text fails; an empty mark leaves the spin's default.
        if (markColumn >= 0) {
            const QStringView mark = field(markColumn);
            // "watched" only says the source was the screen; it is no mark of the journal's.
            if (mark == QLatin1String("corrected") || mark == QLatin1String("inserted"))
                spin.mark = mark.toString();
            else if (!mark.isEmpty() && mark != QLatin1String("watched"))
                return fail(record.line, QStringLiteral("“%1”不是标记").arg(mark));
        }
        // The first row's name fixes the run's table, an empty name included; any later row naming
        // another fails.
        if (tableColumn >= 0) {
            const QStringView name = field(tableColumn);
            if (!table)
                table = name.toString();
            else if (*table != name)
                return fail(record.line, QStringLiteral("台名“%1”与前面的“%2”不同").arg(name, *table));
        }
        run.spins.push_back(std::move(spin));
    }
    // A header with no rows after it gets the same error, with no line.
    if (run.spins.empty()) {
        run.error = QStringLiteral("文件里没有一局");
        return run;
    }
    // With no table column the run's table is empty.
    run.table = table.value_or(QString());
    return run;
}

} // namespace rr::journal
