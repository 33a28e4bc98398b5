#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

#include "logic/journal/journal_store.h"

namespace rr::journal {

// The source of a spin read from a file that does not say where it came from.
inline constexpr const char* kImportSource = "import";

// A run read from a CSV file, or why it cannot be.
struct CsvRun
{
    std::vector<SpinRow> spins; // oldest first
    QString table; // the file's table column (all its rows agree), else empty
    QString error; // "第 5 行：…"; empty when the file was read whole
    qsizetype errorLine{0}; // 1-based line of the error, 0 for the file as a whole
};

/* Reads the program's own CSV (a header naming its columns; `code` or `animal`
   needed, `time`, `source`, `mark` and `table` read where present) or a file of
   one column of animal names ("燕子") or codes (1-8, 10), an optional header
   ("animal", "code", "动物", "代码") first. A UTF-8 byte-order mark and CRLF
   line ends are taken. A spin without a time takes `now` (ms since the epoch,
   at `utcOffset`). Any bad line fails the whole file. */
CsvRun readCsvRun(const QByteArray& bytes, std::int64_t now, std::int32_t utcOffset);

} // namespace rr::journal
