// Makes a journal of N spins for the start-up benchmark, quickly: the layout
// from the journal itself, the spins in one SQLite statement (through the
// journal a million spins would take minutes), in runs of 2,000, then one
// start and clean end of the journal, which checks the file and leaves the
// note of a clean end.
//   make_journal <folder> <spins> [spins a run]     (0: the layout and no spins; runs of 2,000)
#include <QCoreApplication>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "logic/journal/journal.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fputs("usage: make_journal <folder> <spins> [spins a run]\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const long long spins = std::atoll(argv[2]);
    const QString path = folder + QStringLiteral("/road.db");
    if (QFile::exists(path)) {
        std::fprintf(stderr, "make_journal: %s exists\n", qPrintable(path));
        return 2;
    }
    {
        rr::journal::Journal journal(folder);
        journal.recordSpin(1, rr::SpinSource::Key); // the layout, and run 1
        journal.flush();
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return 1;
    const long long perRun = argc == 4 ? std::max(1LL, std::atoll(argv[3])) : 2000;
    const QByteArray fill = spins == 0 ? QByteArray("DELETE FROM spins; DELETE FROM runs;")
                                       : "BEGIN;"
                                         "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < "
            + QByteArray::number((spins + perRun - 1) / perRun)
            + ") INSERT INTO runs(id, started, ended, board_rows, as_of_spin) "
              "SELECT i, 1800000000000 + i * 3600000, 1800000000000 + i * 3600000 + 1999000, 46, 0 FROM n "
              "WHERE i <= "
            + QByteArray::number((spins + perRun - 1) / perRun)
            + ";"
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
            + QByteArray::number(spins - 1)
            + ") INSERT INTO spins(run, time, utc_offset, code, source, board_rows) "
              "SELECT 1 + i / "
            + QByteArray::number(perRun) + ", 1800000000000 + (i / " + QByteArray::number(perRun)
            + ") * 3600000 + (i % " + QByteArray::number(perRun)
            + ") * 1000, 28800, 1 + i % 11, 'key', 46 FROM n WHERE i < " + QByteArray::number(spins)
            + ";"
              "COMMIT;";
    char* error = nullptr;
    if (sqlite3_exec(db, fill.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "make_journal: %s\n", error);
        return 1;
    }
    sqlite3_close(db);
    {
        // Opened, checked in full once, closed cleanly: the note for the next start.
        rr::journal::Journal journal(folder);
        journal.flush();
    }
    if (!QFile::exists(path + QStringLiteral("-clean"))) {
        std::fputs("make_journal: no note of a clean end was left\n", stderr);
        return 1;
    }
    std::printf("make_journal: %s, %lld spins, %lld bytes\n", qPrintable(path), spins, QFile(path).size());
    return 0;
}
