#pragma once
#include "kit/screen.h"
#include "kit/report.h"
#include "settlement/printlogic.h"

class CriteriaPanel;
class TComboBoxQel;

// FRMPAY90 정산출력물: the papers of a closed monthly settlement for the
// center's members: the lists, each member's statement, the spreadsheets and
// the tax documents.
class SettlementPrintScreen : public ScreenBase
{
    Q_OBJECT
public:
    explicit SettlementPrintScreen(QWidget *parent = nullptr);
    CriteriaPanel *criteria() const { return m_criteria; }
    TComboBoxQel *periodCombo() const { return m_period; }

    void printAll();
    void printItems();
    void printIndividual();
    void exportAll();
    void exportItems();
    void printInvoices();
    void printWithholding();

protected:
    void fillCombos() override;
    void fixScope() override;

private:
    // The print right, then the period; the filter of the criteria.
    bool ready(SettlementPrint::Filter &f);
    void lookUpMember(const QString &text);
    // A list printed or exported from its statement over the filter.
    void printList(Statement (*statement)(const SettlementPrint::Filter &), Report::Layout (*layout)(const SettlementPrint::Period &));
    void exportRows(Statement (*statement)(const SettlementPrint::Filter &));
    // The tax documents through the print buffer.
    void printTaxDocuments(bool invoices);

    CriteriaPanel *m_criteria;
    TComboBoxQel *m_period;
};
