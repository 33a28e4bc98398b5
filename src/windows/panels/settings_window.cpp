/*
 * Shows the settings as lit plates on a picture, plus a line edit for the table's name. A press on
 * a plate goes to choose(), which builds the next Settings and emits settingsChanged only if it
 * differs and its alert levels are valid. paintContent() lights, in each row, the plate that
 * chosen() derives from m_settings. setSettings() only mirrors what it is given and never emits.
 */
#include "windows/panels/settings_window.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "ui/platform.h"
#include "windows/layout.h"

namespace rr {
namespace {

// The chosen plate, as the statistics window lights its period.
const QColor kLitPlate{255, 196, 70};
const QColor kInk{30, 32, 40};

constexpr int kNameLength = 40;

// Rows follow the Row enum. The nullptr third entry of each two-plate row is never read, because
// plateCount() gives 2 for those rows.
const std::array<std::array<const char*, 3>, SettingsWindow::RowCount> kPlateTexts{{
    {"1/20", "1/50", "1/100"},
    {"1/1000", "1/1万", "1/10万"},
    {"关", "开", nullptr},
    {"空白路单", "恢复上局", nullptr},
    {"关", "开", nullptr},
}};

// Exact comparison works because choose() stores these very constants. A level loaded with any
// other value gives -1, and no plate of that row is lit.
int indexOf(const std::array<double, 3>& choices, double chance)
{
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i] == chance)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

SettingsWindow::SettingsWindow(QWidget* parent) :
    PictureWindow({.colourKey = true, .band = WindowBand::Topmost, .drag = DragTrigger::MoveWithButtonHeld}, parent)
{
    m_font.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    m_font.setPixelSize(12);
    m_font.setBold(true);
}

void SettingsWindow::Form_Load(const QPoint& home)
{
    // No resize here: the window takes its size from the background picture.
    move(home); // sized by its picture
    setBackground(platform::asset(QStringLiteral("settings/background.gif")));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("tableName"));
    // The edit sits 2 px inside the name box drawn on the picture.
    m_name->setGeometry(layout::kSettingsName.adjusted(2, 2, -2, -2));
    m_name->setFrame(false);
    m_name->setMaxLength(kNameLength);
    m_name->setPlaceholderText(QStringLiteral("例如 二楼 3 号机"));
    m_name->setToolTip(QStringLiteral("正在玩的机台的名字"));
    // editingFinished fires on Return and on focus loss. Comparing the trimmed text keeps an
    // unchanged name from emitting.
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        const QString name = m_name->text().trimmed();
        if (name == m_settings.table)
            return;
        m_settings.table = name;
        emit settingsChanged(m_settings);
    });
}

void SettingsWindow::setSettings(const Settings& settings)
{
    m_settings = settings;
    // Text the user is still typing is not overwritten by an echo of the settings.
    if (m_name && !m_name->hasFocus())
        m_name->setText(settings.table);
    update();
}

int SettingsWindow::plateCount(Row row)
{
    // Sound, Start and Bom are on/off rows with two plates; the alert rows have three.
    return row == Sound || row == Start || row == Bom ? 2 : 3;
}

QRect SettingsWindow::plateRect(Row row, int index)
{
    Q_ASSERT(row >= Unusual && row < RowCount && index >= 0 && index < plateCount(row));
    // Plates step right from the first plate's left edge, so index 2 lies at
    // kSettingsFirstPlateLeft + 2 × kSettingsPlateStep, on its row's top.
    return {QPoint(layout::kSettingsFirstPlateLeft + index * layout::kSettingsPlateStep,
                layout::kSettingsRowTop[static_cast<std::size_t>(row)]),
        layout::kSettingsPlateSize};
}

int SettingsWindow::chosen(Row row) const
{
    switch (row) {
    case Unusual:
        return indexOf(kUnusualChoices, m_settings.alerts.unusual);
    case Rare:
        return indexOf(kRareChoices, m_settings.alerts.rare);
    case Sound:
        return m_settings.sound ? 1 : 0;
    case Start:
        return m_settings.start == StartMode::RestoreLastRun ? 1 : 0;
    case Bom:
        return m_settings.csvBom ? 1 : 0;
    case RowCount:
        break;
    }
    return -1;
}

void SettingsWindow::choose(Row row, int index)
{
    Settings next = m_settings;
    switch (row) {
    case Unusual:
        // The index comes from the press loop, which stays below plateCount(row), so it is in
        // range.
        next.alerts.unusual = kUnusualChoices[static_cast<std::size_t>(index)];
        break;
    case Rare:
        next.alerts.rare = kRareChoices[static_cast<std::size_t>(index)];
        break;
    case Sound:
        next.sound = index == 1;
        break;
    case Start:
        next.start = index == 1 ? StartMode::RestoreLastRun : StartMode::EmptyBoard;
        break;
    case Bom:
        next.csvBom = index == 1;
        break;
    case RowCount:
        return;
    }
    // Every offered pair keeps rare below unusual; a hand-edited file may not.
    if (next == m_settings || !next.alerts.valid())
        return;
    // The window updates its own copy at once, so the lit plate moves before any echo through
    // setSettings().
    m_settings = next;
    update();
    emit settingsChanged(m_settings);
}

void SettingsWindow::Form_MouseDown(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Plates are tested before the home and close boxes, and the first hit handles the press.
    for (int r = Unusual; r < RowCount; ++r) {
        const auto row = static_cast<Row>(r);
        for (int i = 0; i < plateCount(row); ++i) {
            if (plateRect(row, i).contains(pos)) {
                choose(row, i);
                return;
            }
        }
    }
    if (layout::kSettingsHome.contains(pos)) {
        emit homeRequested();
        return;
    }
    if (layout::kSettingsClose.contains(pos))
        hide();
}

void SettingsWindow::paintContent(QPainter& painter)
{
    platform::ensureFont();
    painter.setFont(m_font);
    painter.setPen(kInk);
    for (int r = Unusual; r < RowCount; ++r) {
        const auto row = static_cast<Row>(r);
        const int index = chosen(row);
        if (index < 0)
            continue;
        // The fill and text stay 1 px inside the plate so its drawn border remains visible.
        const QRect rect = plateRect(row, index).adjusted(1, 1, -1, -1);
        painter.fillRect(rect, kLitPlate);
        painter.drawText(rect, Qt::AlignCenter,
            QString::fromUtf8(kPlateTexts[static_cast<std::size_t>(r)][static_cast<std::size_t>(index)]));
    }
}

} // namespace rr
