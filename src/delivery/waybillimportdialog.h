#pragma once
#include "delivery/waybillimport.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>

class DataGrid;
class KeyMap;
class QLineEdit;
class TComboBoxQel;

// The sheet as the import dialog shows it: NO (the sheet row), IGNORE ("Y"
// to leave the row out), then a column per sheet column (C1, C2, ...) whose
// first row is the heading naming the field it holds ("출고No", "송장번호"
// or nothing), drawn bold on a highlighted background.
class SheetRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(const QList<QStringList> &rows, int columns);
    const QList<QStringList> &rows() const { return m_rows; }
    int sheetColumns() const { return m_columns; }
    void setHeading(int column, const QString &field); // column from 1
    QString heading(int column) const;
    QSet<int> ignored() const { return m_ignored; }
    void toggleIgnored(int sheetRow);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<QStringList> m_rows;
    int m_columns = 0;
    QStringList m_headings;
    QSet<int> m_ignored;
};

// FRMTRAN01B 송장일괄등록: a parcel company's spreadsheet of waybills loaded,
// its columns named, rows left out, checked whole and registered.
class WaybillImportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit WaybillImportDialog(QWidget *parent = nullptr);

    // Where the file comes from (the file dialog by default).
    static void setFilePicker(std::function<QString(QWidget *parent)> picker);

    bool saved() const { return m_saved; }
    DataGrid *sheet() const { return m_grid; }
    SheetRowsModel *model() const { return m_model; }
    TComboBoxQel *carrier() const { return m_carrier; }
    QLineEdit *firstRow() const { return m_first; }
    bool layoutChanged() const { return m_changed; }
    // The field choice over a heading cell (open after a click on it).
    class QMenu *fieldChoice() const { return m_menu; }
    void pickField(int column);

    // 일괄등록: a file read into the grid; false (said) when it cannot be.
    bool loadFile(const QString &path);
    void load();
    // A sheet column's heading chosen (the choice over the heading cell).
    void chooseField(int column, const QString &field);
    void save();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void carrierChosen();
    void applyLayout();
    void toggle(int row);
    WaybillImport::Layout layoutShown() const;

    TComboBoxQel *m_carrier;
    QLineEdit *m_first;
    DataGrid *m_grid;
    SheetRowsModel *m_model;
    KeyMap *m_keys;
    class QMenu *m_menu = nullptr;
    Sheet m_sheet;
    bool m_loaded = false, m_changed = false, m_saved = false, m_applying = false;
};
