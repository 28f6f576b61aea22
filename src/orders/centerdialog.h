#pragma once
#include "kit/screen.h"

class Form;
class QGroupBox;
class QPushButton;

// FRMCENT01A "센터등록": a center, its head and its place in the center line.
class CenterDialog : public EditDialog
{
    Q_OBJECT
public:
    explicit CenterDialog(QWidget *parent = nullptr);
    QString savedName() const override { return m_savedName; }
    Form *form() const { return m_form; }

    // "센터정보": the user's own center in modify mode, closing after its save.
    // False (and said) when the user's center has no row.
    static bool openOwnCenter(QWidget *parent);

protected:
    void clearInputs() override;
    QString proposeKey() override;
    bool loadRecord(const QString &key) override;
    bool validate() override;
    void writeRecord(Connection &c) override;
    void afterSaved() override;

private:
    void findHead(bool typed);
    void copyHead();
    void findCenter(const char *codeColumn, const char *nameColumn, bool typed);
    void findAddress(bool withText);
    void applyEdition();

    Form *m_form;
    QGroupBox *m_memberPanel, *m_centerPanel;
    Record m_record;
    QString m_savedName;
};
