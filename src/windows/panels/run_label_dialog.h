#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;
class QLineEdit;

namespace rr {

// A run's table and note as the player names them.
struct RunLabel
{
    QString table;
    QString note;
    friend bool operator==(const RunLabel&, const RunLabel&) = default;
};

// A small dialog that edits a run's table (typed, or one of the tables named
// before) and its note; kept above the program's windows.
class RunLabelDialog : public QDialog
{
    Q_OBJECT

public:
    RunLabelDialog(const RunLabel& label, const QStringList& tables, QWidget* parent = nullptr);

    /* What the fields hold, trimmed. */
    RunLabel label() const;
    QComboBox* tableField() const { return m_table; }
    QLineEdit* noteField() const { return m_note; }

    /* Asks above `owner`; nothing when cancelled. */
    static std::optional<RunLabel> ask(QWidget* owner, const RunLabel& label, const QStringList& tables);

    static constexpr int kTableLength = 40;
    static constexpr int kNoteLength = 200;

private:
    QComboBox* m_table;
    QLineEdit* m_note;
};

} // namespace rr
