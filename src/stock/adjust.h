#pragma once
#include "kit/screen.h"
#include "stock/adjustlogic.h"

class DataGrid;
class Form;
class MoveLines;

// FRMJEGO04A 조정: an adjustment entered, corrected or viewed; previous and
// next walk the list's documents.
class AdjustDialog : public EditDialog
{
    Q_OBJECT
public:
    explicit AdjustDialog(QWidget *parent = nullptr);

    Form *form() const { return m_form; }
    DataGrid *lines() const;
    MoveEdit::LinesModel *model() const;
    QString savedName() const override { return m_savedNo; }

protected:
    void clearInputs() override;
    bool loadRecord(const QString &key) override;
    bool validate() override;
    void writeRecord(Connection &c) override;
    void afterSaved() override;
    QString savedMessage() const override;

private:
    AdjustLogic::Doc collect() const;
    void showNumber();

    Form *m_form;
    MoveLines *m_lines;
    QString m_savedNo;
};

// FRMJEGO04 재고조정: adjustment lines searched, ticked lines deleted,
// documents opened in the editor.
class AdjustList : public ListScreen
{
    Q_OBJECT
public:
    explicit AdjustList(QWidget *parent = nullptr);

protected:
    void fixScope() override;
    Statement buildSearch() override;

private:
    void open(DialogMode mode);
    void removeTicked();
};
