#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class TDBGrid;

// Incremental search on a data grid: the hot key, seen before the grid handles it (and still
// passed on to it), opens a search box under the grid on the searched column.
class TDBGridSearch : public QObject {
    Q_OBJECT

public:
    explicit TDBGridSearch(QObject *parent = nullptr);

    bool caseInsensitive() const { return m_caseInsensitive; }
    void setCaseInsensitive(bool on) { m_caseInsensitive = on; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    const QString &dataField() const { return m_dataField; }
    void setDataField(const QString &name) { m_dataField = name; }
    TDBGrid *DBGrid() const { return m_grid; }
    void setDBGrid(TDBGrid *grid);
    int hotKey() const { return m_hotKey; } // a Qt::Key; modifiers are not looked at
    void setHotKey(int key) { m_hotKey = key; }
    const QColor &colorSearch() const { return m_colorSearch; }
    void setColorSearch(const QColor &color) { m_colorSearch = color; }

    // Opens the search box; false when there is nothing to search.
    bool Execute();

    // Where a box of the given height goes for a grid whose corners are at these screen
    // positions: below it, else above it, else at the screen's bottom edge.
    static QPoint dialogPosition(QPoint bottomLeft, QPoint topLeft, int height, int screenHeight);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_caseInsensitive = false;
    bool m_enabled = false;
    QString m_dataField;
    QPointer<TDBGrid> m_grid;
    int m_hotKey;
    QColor m_colorSearch;
};
