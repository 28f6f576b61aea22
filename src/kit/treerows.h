#pragma once
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

class DataGrid;
class QStandardItem;

// The rows of an unbound grid shown as a tree. The tree column holds each
// row's indentation, its mark (▶ closed, ▼ open, · nothing below, ※ met
// again above: never opened) and its key, so that an export keeps the shape.
// Opening a row asks the loader for the rows under it. Keys: Right or "+"
// opens, Left or "-" closes (or goes up to the row above it), Enter or a
// double click opens or closes, "*" opens everything below.
class TreeRows : public QObject
{
    Q_OBJECT
public:
    struct Row
    {
        QString key;
        QVariantList values; // in the grid's column order; the tree column's is ignored
        int children = 0;    // rows it has below it (0: a leaf)
        bool marked = false; // a cycle: shown, never opened
        int depth = 0;       // below the row being opened (0 = directly under it)
    };
    // `path`: the keys from the top down to the row being opened, itself
    // last. None: it failed or was refused (said so itself); the row stays
    // as it was.
    using Loader = std::function<std::optional<QList<Row>>(const QStringList &path)>;
    // Everything below a row at once, in tree order (each row followed by
    // the rows below it, `depth` 0 for the row's children): `openAll`.
    using AllLoader = Loader;

    TreeRows(DataGrid *grid, const QString &treeField, Loader load, QObject *parent = nullptr);
    void setAllLoader(AllLoader load) { m_loadAll = std::move(load); }

    // A new tree: the top row and the rows directly under it (open).
    void setTop(const Row &top, const QList<Row> &children);
    void clear();

    int depth(int row) const;
    QString key(int row) const;
    bool isOpen(int row) const;
    bool canOpen(int row) const;
    bool isMarked(int row) const;
    // The keys from the top down to the row.
    QStringList path(int row) const;
    int parentRow(int row) const;

    // False when the row has nothing to open or the loader failed.
    bool open(int row);
    void close(int row);
    void toggle(int row);
    // Every row below, through the all-loader.
    bool openAll(int row);
    // Opens the rows along `keys` (below the top) and returns the last one's
    // row; -1 when one is not where the path says.
    int openPath(const QStringList &keys);

signals:
    // The rows changed shape (opened, closed, a new tree).
    void shapeChanged();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void insertRows(int at, int baseDepth, const QList<Row> &rows);
    void setState(int row, int state);
    int endOfBranch(int row) const;

    QStandardItem *item(int row) const;

    DataGrid *m_grid;
    int m_column; // the tree column's place in the grid's model
    Loader m_load;
    AllLoader m_loadAll;
};
