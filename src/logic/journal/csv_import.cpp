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
    QStringList fields;
    qsizetype line{0};
};

QString lineError(qsizetype line, const QString& what)
{
    return QStringLiteral("第 %1 行：%2").arg(line).arg(what);
}

// The outcome a field names: a code or the animal's name as the program shows it.
std::optional<ResultKind> outcomeOf(const QString& text)
{
    bool number = false;
    const int code = text.toInt(&number);
    if (number)
        return code == kind::Shark || (code >= kind::Swallow && code <= kind::Rabbit) ? std::optional<ResultKind>(code)
                                                                                      : std::nullopt;
    for (ResultKind k : {1, 2, 3, 4, 5, 6, 7, 8, 10}) {
        if (kindName(k) == text)
            return k;
    }
    return std::nullopt;
}

bool knownSource(const QString& name)
{
    static const std::array<const char*, 7> names{
        "pad", "key", "global-key", "simulator", "diagnostics", "auto", kImportSource};
    for (const char* n : names) {
        if (name == QLatin1String(n))
            return true;
    }
    return false;
}

// RFC 4180 records: quoted fields may hold commas, quotes ("") and line ends.
// Fails on a quote left open or text after a closing quote.
bool splitRecords(const QString& text, std::vector<Record>& records, QString& error, qsizetype& errorLine)
{
    qsizetype line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        Record record{{}, line};
        QString field;
        bool quoted = false;
        bool fieldStarted = false;
        for (;;) {
            if (i >= n) {
                if (quoted) {
                    error = lineError(record.line, QStringLiteral("引号没有结束"));
                    errorLine = record.line;
                    return false;
                }
                record.fields << field;
                break;
            }
            const QChar c = text[i];
            if (quoted) {
                if (c == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        field += c;
                        i += 2;
                        continue;
                    }
                    quoted = false;
                    ++i;
                    if (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\n')
                        && text[i] != QLatin1Char('\r')) {
                        error = lineError(line, QStringLiteral("引号后面还有文字"));
                        errorLine = line;
                        return false;
                    }
                    continue;
                }
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
                ++i;
                continue;
            }
            if (c == QLatin1Char('"') && !fieldStarted) {
                quoted = true;
                fieldStarted = true;
                ++i;
                continue;
            }
            if (c == QLatin1Char(',')) {
                record.fields << field;
                field.clear();
                fieldStarted = false;
                ++i;
                continue;
            }
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) {
                ++i;
                continue;
            }
            if (c == QLatin1Char('\n')) {
                record.fields << field;
                ++i;
                ++line;
                break;
            }
            field += c;
            fieldStarted = true;
            ++i;
        }
        // Blank lines are no spins.
        if (!(record.fields.size() == 1 && record.fields[0].trimmed().isEmpty()))
            records.push_back(std::move(record));
    }
    return true;
}

// Decodes line by line, so that a byte that is not UTF-8 is named by its line.
bool decode(const QByteArray& bytes, QString& text, QString& error, qsizetype& errorLine)
{
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    qsizetype line = 1;
    text.reserve(rest.size());
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        const QByteArrayView piece = end < 0 ? rest : rest.first(end + 1);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text += decoder.decode(piece);
        if (decoder.hasError()) {
            error = lineError(line, QStringLiteral("不是 UTF-8 文字"));
            errorLine = line;
            return false;
        }
        rest = rest.sliced(piece.size());
        ++line;
    }
    return true;
}

} // namespace

CsvRun readCsvRun(const QByteArray& bytes, std::int64_t now, std::int32_t utcOffset)
{
    CsvRun run;
    QString text;
    std::vector<Record> records;
    if (!decode(bytes, text, run.error, run.errorLine) || !splitRecords(text, records, run.error, run.errorLine))
        return run;
    const auto fail = [&run](qsizetype line, const QString& what) {
        run.spins.clear();
        run.table.clear();
        run.error = lineError(line, what);
        run.errorLine = line;
        return run;
    };
    if (records.empty()) {
        run.error = QStringLiteral("文件里没有一局");
        return run;
    }

    // The columns: named by a header, or the one column of outcomes.
    int codeColumn = -1, animalColumn = -1, timeColumn = -1, sourceColumn = -1, markColumn = -1, tableColumn = -1;
    std::size_t first = 0;
    const QStringList& head = records.front().fields;
    bool ownFormat = false;
    for (int c = 0; c < head.size(); ++c) {
        const QString name = head[c].trimmed().toLower();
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
    if (ownFormat && head.size() > 1) {
        if (codeColumn < 0 && animalColumn < 0)
            return fail(records.front().line, QStringLiteral("没有 code 或 animal 列"));
        first = 1;
    } else {
        codeColumn = -1;
        animalColumn = 0;
        timeColumn = sourceColumn = markColumn = tableColumn = -1;
        static const QStringList headers{
            QStringLiteral("animal"), QStringLiteral("code"), QStringLiteral("动物"), QStringLiteral("代码")};
        if (head.size() == 1 && headers.contains(head[0].trimmed(), Qt::CaseInsensitive))
            first = 1;
    }
    const qsizetype columns = first == 1 ? head.size() : 1;

    run.spins.reserve(records.size() - first);
    std::optional<QString> table;
    for (std::size_t r = first; r < records.size(); ++r) {
        const Record& record = records[r];
        if (record.fields.size() != columns)
            return fail(
                record.line, QStringLiteral("应有 %1 列，这一行有 %2 列").arg(columns).arg(record.fields.size()));
        const auto field = [&record](int column) { return column >= 0 ? record.fields[column].trimmed() : QString(); };
        SpinRow spin;
        std::optional<ResultKind> code;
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
        spin.time = now;
        spin.utcOffset = utcOffset;
        if (timeColumn >= 0) {
            const QDateTime time = QDateTime::fromString(field(timeColumn), Qt::ISODateWithMs);
            if (!time.isValid())
                return fail(record.line, QStringLiteral("“%1”不是时间").arg(field(timeColumn)));
            spin.time = time.toMSecsSinceEpoch();
            spin.utcOffset = time.offsetFromUtc();
        }
        spin.source = sourceColumn >= 0 ? field(sourceColumn) : QString::fromLatin1(kImportSource);
        if (!knownSource(spin.source))
            return fail(record.line, QStringLiteral("“%1”不是来源").arg(spin.source));
        if (markColumn >= 0) {
            const QString mark = field(markColumn);
            // "watched" only says the source was the screen; it is no mark of the journal's.
            if (mark == QLatin1String("corrected") || mark == QLatin1String("inserted"))
                spin.mark = mark;
            else if (!mark.isEmpty() && mark != QLatin1String("watched"))
                return fail(record.line, QStringLiteral("“%1”不是标记").arg(mark));
        }
        if (tableColumn >= 0) {
            const QString name = field(tableColumn);
            if (!table)
                table = name;
            else if (*table != name)
                return fail(record.line, QStringLiteral("台名“%1”与前面的“%2”不同").arg(name, *table));
        }
        run.spins.push_back(std::move(spin));
    }
    if (run.spins.empty()) {
        run.error = QStringLiteral("文件里没有一局");
        return run;
    }
    run.table = table.value_or(QString());
    return run;
}

} // namespace rr::journal
