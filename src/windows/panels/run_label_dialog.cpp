/*
 * Builds the dialog that edits a run's table name and note, and ask() runs it modally and returns
 * the trimmed pair, or nothing on cancel.
 */
#include "windows/panels/run_label_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>

#include "ui/platform.h"

namespace rr {

RunLabelDialog::RunLabelDialog(const RunLabel& label, const QStringList& tables, QWidget* parent) :
    QDialog(parent), m_table(new QComboBox(this)), m_note(new QLineEdit(this))
{
    platform::ensureFont();
    setWindowTitle(QStringLiteral("台名与备注"));
    m_table->setObjectName(QStringLiteral("labelTable"));
    m_table->setEditable(true);
    // NoInsert stops typed names from being added to the list of earlier tables.
    m_table->setInsertPolicy(QComboBox::NoInsert);
    m_table->addItems(tables);
    // This runs after addItems() so the run's own table shows even when it is not one of the
    // listed ones.
    m_table->setEditText(label.table);
    m_table->lineEdit()->setMaxLength(kTableLength);
    m_table->lineEdit()->setPlaceholderText(QStringLiteral("例如 二楼 3 号机"));
    m_table->setMinimumWidth(220);
    m_note->setObjectName(QStringLiteral("labelNote"));
    m_note->setMaxLength(kNoteLength);
    m_note->setText(label.note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("台名"), m_table);
    form->addRow(QStringLiteral("备注"), m_note);
    form->addRow(buttons);
}

RunLabel RunLabelDialog::label() const
{
    // currentText() of an editable combo is the typed text, which need not be a list item.
    return {m_table->currentText().trimmed(), m_note->text().trimmed()};
}

std::optional<RunLabel> RunLabelDialog::ask(QWidget* owner, const RunLabel& label, const QStringList& tables)
{
    // On the heap, as the file dialogs: the owner may be unloaded while it waits.
    const QPointer<RunLabelDialog> dialog = new RunLabelDialog(label, tables);
    platform::keepDialogAbove(dialog, owner);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // If the dialog was destroyed while exec() ran, the QPointer is null and the result counts as
    // cancelled.
    if (!dialog)
        return std::nullopt;
    // The label is read before the dialog is deleted.
    const RunLabel chosen = dialog->label();
    delete dialog.data();
    return accepted ? std::optional<RunLabel>(chosen) : std::nullopt;
}

} // namespace rr
