/*
 * Declares the category entry dialog, which overrides EditDialog's clear, load, validate, write
 * and after-save steps and filters focus on the own-code field. Its private fields carry the
 * checked record, the saved code and the saved name between those steps.
 */
#pragma once
#include "kit/screen.h"

class Form;

// FRMGOOD03A "상품분류등록": one category of the product category tree.
class CategoryDialog : public EditDialog
{
    Q_OBJECT
public:
    explicit CategoryDialog(QWidget *parent = nullptr);
    QString savedName() const override { return m_savedName; }
    Form *form() const { return m_form; }

protected:
    void clearInputs() override;
    bool loadRecord(const QString &key) override;
    bool validate() override;
    void writeRecord(Connection &c) override;
    void afterSaved() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void findParent();

    Form *m_form;
    Record m_record;
    QString m_saved, m_savedName;
};
