#pragma once

#include <QFont>

#include <array>

#include "logic/settings/settings.h"
#include "ui/picture_window.h"

class QLineEdit;

namespace rr {

// The choices that have no button elsewhere: the two alert levels, the alert
// sound, what a start does, the byte-order mark of a saved CSV and the table's name, and a button that puts every
// window back at home. Each choice is asked for at once (settingsChanged); the
// window shows what it is given (setSettings). 关闭 hides it.
class SettingsWindow : public PictureWindow
{
    Q_OBJECT

public:
    enum Row { Unusual, Rare, Sound, Start, Bom, RowCount };

    explicit SettingsWindow(QWidget* parent = nullptr);

    void Form_Load(const QPoint& home);
    void setSettings(const Settings& settings);
    const Settings& settings() const { return m_settings; }

    // The levels offered, as chances: 1 in 20, 50, 100 and 1 in 1,000, 10,000, 100,000.
    static constexpr std::array<double, 3> kUnusualChoices{0.05, 0.02, 0.01};
    static constexpr std::array<double, 3> kRareChoices{0.001, 0.0001, 0.00001};
    /* The number of plates of a row. */
    static int plateCount(Row row);
    /* A plate's rectangle; 0 <= index < plateCount(row). */
    static QRect plateRect(Row row, int index);
    /* The lit plate of a row, -1 when the setting is none of its plates. */
    int chosen(Row row) const;
    QLineEdit* nameField() const { return m_name; }

signals:
    void settingsChanged(const rr::Settings& settings);
    // 所有窗口回到原位.
    void homeRequested();

protected:
    void paintContent(QPainter& painter) override;
    void Form_MouseDown(QMouseEvent* event) override;

private:
    void choose(Row row, int index);

    Settings m_settings;
    QLineEdit* m_name{nullptr}; // a child of the window
    QFont m_font;
};

} // namespace rr
