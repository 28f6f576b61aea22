#pragma once
#include "core/database.h"
#include "core/fieldset.h"
#include "kit/commands.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class ListScreen;

// A modal edit dialog: modes new, modify, view; previous/next over the list's
// grid; save in one transaction.
class EditDialog : public QDialog
{
    Q_OBJECT
public:
    EditDialog(const QString &windowName, const QString &caption, QWidget *parent = nullptr);

    DialogMode mode() const { return m_mode; }
    DialogMode dialogMode() const { return m_mode; }
    QString key() const { return m_key; }
    // Name of the record saved last (pickers take it with the key).
    virtual QString savedName() const { return {}; }
    bool saved() const { return m_saved; }
    // The record of key() is what the inputs show.
    bool loaded() const { return m_loaded; }
    bool openedAlone() const { return m_list == nullptr; }
    // Caption of the dialog's messages: the window caption without "등록".
    QString messageCaption() const;
    virtual QString titleText() const;

    // Before showing: the mode, the key (modify, view) and the list it walks.
    void setup(DialogMode mode, const QString &key, ListScreen *list = nullptr);
    void bindKey(int key, QAbstractButton *button) { m_keys->bind(key, button); }
    void setTitleLabel(QLabel *l) { m_title = l; }
    void setSaveButton(QAbstractButton *b) { m_save = b; }
    void setNavigationButtons(QAbstractButton *prev, QAbstractButton *next);
    // The standard buttons "이전(F5)", "다음(F6)", "저장(F2)", "닫기(ESC)" with
    // their keys, in a row for the dialog's layout.
    QHBoxLayout *standardButtons();

    // Walks the checks of a save in order: a refusal shows its message with
    // its icon, focuses its field and stops; a question stops on No.
    bool runChecks(const Checks &checks, const std::function<void(const QString &column)> &focus);

    void save();
    void previous() { move(-1); }
    void next() { move(+1); }

signals:
    // A save was committed; the inputs still show what it wrote (a new
    // record is cleared for the next one only afterwards).
    void stored();

protected:
    virtual void clearInputs();
    virtual QString proposeKey() { return {}; }
    virtual bool loadRecord(const QString &key) = 0;
    // Validations; each failing check shows its message, focuses its field and returns false.
    virtual bool validate() = 0;
    // The statements of the save, inside the transaction; a DbError rolls back.
    virtual void writeRecord(Connection &c) = 0;
    // Right after the commit, before anything is said: work that follows the
    // save on its own (a server check). False ends the save there: no
    // message, no clearing (the record is stored all the same).
    virtual bool afterCommit() { return true; }
    // After the commit: what the dialog remembers of the saved record changes only here.
    virtual void afterSaved() {}
    // After a failed transaction whose end is unknown (the connection went
    // at the commit): true when the record is stored all the same.
    virtual bool storedDespiteFailure() { return false; }
    // The prefix of a failed save ("등록 실패", "수정 실패") and the message of a saved one.
    virtual QString failurePrefix() const;
    // Focuses the field of a column (a refusal about it); the form's by default.
    virtual void focusColumn(const QString &column);
    virtual QString savedMessage() const;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

    void setKey(const QString &key) { m_key = key; }
    // A new record that is stored from now on is changed, not added again.
    void switchToModify(const QString &key);

private:
    void enter();
    void move(int step);
    // Title, save and previous/next as the mode and the list allow (set on
    // every change of mode; a loaded record may disable saving further).
    void showMode();
    void showWalking();
    // Clears the inputs and loads a record; false (the failure said) when
    // it could not be shown.
    bool display(const QString &key);

    KeyMap *m_keys;
    DialogMode m_mode = DialogMode::New;
    bool m_moving = false;
    // The record of the key is on screen (a new record always is).
    bool m_loaded = false;
    QString m_key;
    bool m_saved = false;
    QPointer<ListScreen> m_list;
    QLabel *m_title = nullptr;
    QAbstractButton *m_save = nullptr, *m_prev = nullptr, *m_next = nullptr;
    bool m_entered = false;
};
