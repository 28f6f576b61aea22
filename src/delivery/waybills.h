#pragma once
#include "delivery/waybilllogic.h"
#include "kit/screen.h"

class DataGrid;
class TComboBoxQel;
class QLineEdit;

// FRMTRAN01A: the waybill numbers of one release line's boxes, entered again.
class WaybillDialog : public EditDialog
{
    Q_OBJECT
public:
    explicit WaybillDialog(QWidget *parent = nullptr);
    DataGrid *numbers() const { return m_grid; }
    TComboBoxQel *carrier() const { return m_carrier; }

protected:
    void clearInputs() override;
    bool loadRecord(const QString &key) override;
    bool validate() override;
    void writeRecord(Connection &c) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QStringList typed() const;

    QLineEdit *m_line;
    TComboBoxQel *m_carrier;
    DataGrid *m_grid;
    WaybillLogic::LineBoxes m_loaded;
};

// FRMTRAN01 송장등록 and FRMTRAN02 택배이력조회: head office's release
// documents to the center, the focused one's lines and boxes; the waybill
// numbers of a line entered or deleted (송장등록 only), and a box's tracking
// page opened.
class WaybillScreen : public ListScreen
{
    Q_OBJECT
public:
    enum class Kind { Entry, History };
    explicit WaybillScreen(Kind kind, QWidget *parent = nullptr);
    DataGrid *lines() const { return m_lines; }
    DataGrid *boxes() const { return m_boxes; }

protected:
    void fixScope() override;
    Statement buildSearch() override;

private:
    void enter();
    void removeBoxes();
    void track();

    Kind m_kind;
    DataGrid *m_lines = nullptr;
    DataGrid *m_boxes = nullptr;
};
