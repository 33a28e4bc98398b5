/*
 * Checks that rr::dialogLocale and rr::installQtTranslations together make Qt's own dialog texts
 * follow the system locale. Each row gives a system locale name, the locale chosen for dialogs,
 * and a fragment that the translated file-dialog overwrite question must contain. An empty
 * fragment means the English source text must come back unchanged. The installed translator is
 * removed and deleted by a scope guard after each row, so one row's language does not carry into
 * the next.
 */
#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

#include "app/dialog_language.h"

// Qt's own dialogs speak the user's language from the installed qtbase_*.qm
// (qt6-translations-l10n), Chinese when the locale is Chinese or not set.
class TestDialogLanguage : public QObject
{
    Q_OBJECT

private slots:
    void dialogsSpeakTheUsersLanguage_data();
    void dialogsSpeakTheUsersLanguage();
};

void TestDialogLanguage::dialogsSpeakTheUsersLanguage_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("dialogs");
    QTest::addColumn<QString>("replaceQuestionHas"); // empty: Qt's English as written

    QTest::newRow("unset (C)") << "C"
                               << "zh_CN"
                               << "替换";
    // POSIX maps to zh_CN just like C.
    QTest::newRow("POSIX") << "POSIX"
                           << "zh_CN"
                           << "替换";
    QTest::newRow("Chinese, China") << "zh_CN"
                                    << "zh_CN"
                                    << "替换";
    // Singapore maps to zh_CN, while Hong Kong and Taiwan map to zh_TW.
    QTest::newRow("Chinese, Singapore") << "zh_SG"
                                        << "zh_CN"
                                        << "替换";
    QTest::newRow("Chinese, Taiwan") << "zh_TW"
                                     << "zh_TW"
                                     << "取代";
    QTest::newRow("Chinese, Hong Kong") << "zh_HK"
                                        << "zh_TW"
                                        << "取代";
    QTest::newRow("German") << "de_DE"
                            << "de_DE"
                            << "existiert bereits";
    // English expects no change, so no translator is required.
    QTest::newRow("English") << "en_US"
                             << "en_US"
                             << "";
}

void TestDialogLanguage::dialogsSpeakTheUsersLanguage()
{
    QFETCH(QString, system);
    QFETCH(QString, dialogs);
    QFETCH(QString, replaceQuestionHas);

    const QLocale locale = rr::dialogLocale(QLocale(system));
    QCOMPARE(locale.name(), dialogs);
    QTranslator* translator = rr::installQtTranslations(locale);
    // QCOMPARE and QVERIFY return early on failure, and the guard still removes and frees the
    // translator then.
    auto cleanup = qScopeGuard([translator] {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    });
    // The file dialog's overwrite question and a message box's button.
    const char* question = "%1 already exists.\nDo you want to replace it?";
    // The context and the text must match Qt's own source strings exactly, or translate returns
    // the text unchanged.
    const QString shown = QCoreApplication::translate("QFileDialog", question);
    if (replaceQuestionHas.isEmpty()) {
        QCOMPARE(shown, QString::fromLatin1(question));
    } else {
        // installQtTranslations may return null, for example when no qtbase file is found.
        QVERIFY2(translator, "no qtbase translations: is qt6-translations-l10n installed?");
        QVERIFY2(shown.contains(replaceQuestionHas), qPrintable(shown));
        // The %1 placeholder must survive translation so the file name can still be filled in.
        QVERIFY(shown.contains(QLatin1String("%1")));
        // A second context, the message box's Cancel button, must be translated too.
        QVERIFY(QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel"));
    }
}

QTEST_GUILESS_MAIN(TestDialogLanguage)
#include "test_dialog_language.moc"
