#pragma once
#include "kit/screen.h"
#include "stock/moveeditlogic.h"

class DataGrid;
class Form;
class QLabel;

// FRMOUT03A 회원출고전표 and FRMOUT07A 회원반품전표: one stored document
// corrected (recipient, parcel, delivery, remark and its lines) and written
// again; previous and next walk the caller's list.
class MoveEditDialog : public EditDialog
{
    Q_OBJECT
public:
    MoveEditDialog(MoveLogic::Side side, QWidget *parent = nullptr);

    Form *form() const { return m_form; }
    DataGrid *lines() const { return m_grid; }
    MoveEdit::LinesModel *model() const { return m_model; }
    QString defaultGrade() const { return m_grade; }
    QString defaultBasis() const { return m_basis; }

protected:
    void clearInputs() override;
    bool loadRecord(const QString &key) override;
    bool validate() override;
    void writeRecord(Connection &c) override;
    void afterSaved() override;

private:
    MoveEdit::Doc collect() const;
    void deliveryChosen();
    void findMember(bool typed);
    void findCustomer(bool typed);

    MoveLogic::Side m_side;
    QString m_p;
    Form *m_form;
    class MoveLines *m_lines;
    DataGrid *m_grid;
    MoveEdit::LinesModel *m_model;
    QLabel *m_audit1, *m_audit2;
    Record m_loaded;
    QString m_grade, m_basis;
    bool m_loading = false;
};
