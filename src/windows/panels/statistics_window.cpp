#include "windows/panels/statistics_window.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "logic/model/recorder_model.h"
#include "ui/platform.h"
#include "windows/layout.h"

namespace rr {
namespace {

// The table layout drawn by tools/art/stats.py.
constexpr int kTableLeft = 10;
constexpr int kNameWidth = 54;
constexpr int kStatWidth = 52;
constexpr int kStats = 8;
constexpr std::array<int, 2> kBlockTops{34, 256};
constexpr int kScopeHeight = 20;
constexpr int kHeaderHeight = 18;
constexpr int kRowHeight = 16;
constexpr QRect kTitle{6, 6, 484, 22};

constexpr const char* kHeaders[kStats]
    = {"出现", "理论", "偏差", "当前遗漏", "最大遗漏", "平均遗漏", "当前连出", "最大连出"};

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

QString signedDecimal(double value)
{
    const double rounded = std::round(value * 10.0) / 10.0;
    if (rounded == 0.0)
        return QStringLiteral("0.0");
    return (rounded > 0 ? QStringLiteral("+") : QString()) + QString::number(rounded, 'f', 1);
}

} // namespace

StatisticsWindow::StatisticsWindow(const RecorderModel& model) :
    PictureWindow({.colourKey = true, .band = WindowBand::Topmost, .drag = DragTrigger::None}), m_model(model)
{
    connect(&m_model, &RecorderModel::roadChanged, this, &StatisticsWindow::refresh);
    for (int i = 1; i <= kColumns; ++i)
        m_tiles[static_cast<std::size_t>(i)] = platform::asset(QStringLiteral("board/pc%1.gif").arg(i));
    m_font.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    m_font.setPixelSize(11);
    m_titleFont = m_font;
    m_titleFont.setPixelSize(13);
    m_titleFont.setBold(true);
}

QPoint StatisticsWindow::homePosition(int boardLeft)
{
    return {std::max(0, boardLeft + layout::kStatisticsFromLeft.x()), layout::kStatisticsFromLeft.y()};
}

void StatisticsWindow::Form_Load()
{
    move(homePosition(m_model.state().BoardLeft));
    setBackground(platform::asset(QStringLiteral("stats/background.gif")));
}

void StatisticsWindow::refresh()
{
    if (isVisible())
        update();
}

void StatisticsWindow::showEvent(QShowEvent* event)
{
    PictureWindow::showEvent(event);
    update(); // hidden, it skipped the changes
}

void StatisticsWindow::Form_MouseDown(QMouseEvent*)
{
    hide();
}

RoadStatistics StatisticsWindow::statisticsFor(int scope) const
{
    return scope == 0 ? boardStatistics(m_model.road()) : m_model.session().statistics();
}

QString StatisticsWindow::scopeTitle(int scope) const
{
    const int spins = statisticsFor(scope).spins;
    if (scope == 0)
        return QStringLiteral("本局 · 路单 %1 行 · 共 %2 局").arg(kRows).arg(spins);
    return QStringLiteral("全场 · 共 %1 局").arg(spins);
}

QString StatisticsWindow::cellText(int scope, int column, int stat) const
{
    const RoadStatistics stats = statisticsFor(scope); // kept alive while its column is read
    return figureText(stats.column(column), stat);
}

QString StatisticsWindow::figureText(const ColumnStats& s, int stat)
{
    switch (stat) {
    case 0:
        return QString::number(s.hits);
    case 1:
        return oneDecimal(s.expected);
    case 2:
        return signedDecimal(s.deviation);
    case 3:
        return QString::number(s.currentMiss);
    case 4:
        return QString::number(s.longestMiss);
    case 5:
        return s.hasAverageMiss ? oneDecimal(s.averageMiss) : QStringLiteral("-");
    case 6:
        return QString::number(s.currentStreak);
    default:
        return QString::number(s.longestStreak);
    }
}

QRect StatisticsWindow::figureRect(int scope, int column, int stat)
{
    const int y
        = kBlockTops[static_cast<std::size_t>(scope)] + kScopeHeight + kHeaderHeight + (column - 1) * kRowHeight;
    return {kTableLeft + kNameWidth + stat * kStatWidth, y, kStatWidth - 1, kRowHeight - 1};
}

void StatisticsWindow::paintContent(QPainter& painter)
{
    painter.setFont(m_titleFont);
    painter.setPen(QColor(30, 32, 40));
    painter.drawText(kTitle, Qt::AlignCenter, QStringLiteral("路单统计"));
    for (int scope = 0; scope < 2; ++scope) {
        const RoadStatistics stats = statisticsFor(scope);
        const int top = kBlockTops[static_cast<std::size_t>(scope)];
        const int right = kTableLeft + kNameWidth + kStatWidth * kStats;
        painter.setFont(m_titleFont);
        painter.setPen(Qt::white);
        painter.drawText(QRect(kTableLeft + 8, top, right - kTableLeft - 16, kScopeHeight),
            Qt::AlignVCenter | Qt::AlignLeft, scopeTitle(scope));
        painter.setFont(m_font);
        painter.setPen(QColor(40, 30, 60));
        const int headerTop = top + kScopeHeight;
        for (int i = 0; i < kStats; ++i) {
            const QRect cell(kTableLeft + kNameWidth + i * kStatWidth, headerTop, kStatWidth - 1, kHeaderHeight);
            painter.drawText(cell, Qt::AlignCenter, QString::fromUtf8(kHeaders[i]));
        }
        for (int column = 1; column <= kColumns; ++column) {
            const int y = headerTop + kHeaderHeight + (column - 1) * kRowHeight;
            const QPixmap& tile = m_tiles[static_cast<std::size_t>(column)];
            // The source rectangle counts device pixels: a 2x tile has twice as many.
            const qreal ratio = tile.devicePixelRatio();
            painter.drawPixmap(QRectF(kTableLeft + 3, y + 1, 19, 14), tile, QRectF(0, 0, 19 * ratio, 14 * ratio));
            painter.setPen(Qt::black);
            painter.drawText(
                QRect(kTableLeft + 24, y, kNameWidth - 26, kRowHeight - 1), Qt::AlignCenter, kindName(column));
            const ColumnStats& s = stats.column(column);
            for (int i = 0; i < kStats; ++i) {
                QColor colour(Qt::black);
                if (i == 2 && std::abs(s.deviation) >= 0.05)
                    colour = QColor::fromRgb(s.deviation > 0 ? kAboveColour : kBelowColour);
                painter.setPen(colour);
                painter.drawText(figureRect(scope, column, i), Qt::AlignCenter, figureText(s, i));
            }
        }
    }
}

} // namespace rr
